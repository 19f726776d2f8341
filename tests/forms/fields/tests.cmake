# The stand-in work center answers messages, checks values and runs the
# lookup windows; the installation copies the base-window language packages.
add_dependencies(${name} PellamWorkCenter Qvlanguage ZeDadA5)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg"
  RAVLET_FORMS_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/forms/base")
