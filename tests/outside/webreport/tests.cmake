# The web report viewer, in process and over TCP; the queue manager and the
# browser that show its pages are created by ProgID from the shipped registry.
target_link_libraries(${name} PRIVATE webreport_standin ReportCounterS standin_common)
add_dependencies(${name} QueueManagerC BrowserStandin)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg")
