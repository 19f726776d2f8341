# The server module is loaded from its file; the work center's database
# class builds the demo ERP database it reads.
add_dependencies(${name} RAVLETS)
target_link_libraries(${name} PRIVATE PellamWorkCenter standin_common)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg"
  RAVLETS_FILE="$<TARGET_FILE:RAVLETS>")
