# The window is initialised against the stand-ins: the work center (messages,
# settings, program master, date picker), the report server in process and
# over TCP, and the glyph library for its lookup buttons. The dialog helpers
# of the base-window tests are shared.
add_dependencies(${name} PellamWorkCenter ReportCounterS Qvlanguage ZeDadA5)
target_link_libraries(${name} PRIVATE standin_common)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg"
  RAVLET_FORMS_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/forms/base")
