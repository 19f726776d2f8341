# The real web-service library (posting to the portal stand-in, which runs in
# the test's process) and two fixtures loaded by their file names.
foreach(fixture Lines Gone)
  if(NOT TARGET CallWebService${fixture})
    add_library(CallWebService${fixture} SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/web_service_fixture.c)
    set_target_properties(CallWebService${fixture} PROPERTIES PREFIX "" NO_SONAME ON
                                                              C_VISIBILITY_PRESET hidden)
    target_link_libraries(CallWebService${fixture} PRIVATE ravlet_contracts)
  endif()
  add_dependencies(${name} CallWebService${fixture})
endforeach()
target_compile_definitions(CallWebServiceGone PRIVATE ANSWER_FILE_GONE)
add_dependencies(${name} CallWebService PellamWorkCenter)
target_link_libraries(${name} PRIVATE portal_standin)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg")
