# The server module stand-in and its published archive, a recording server
# module, the download library, and the work center that answers GetFileList.
if(NOT TARGET SvrRecorder)
  add_library(SvrRecorder SHARED ${CMAKE_CURRENT_LIST_DIR}/fixtures/recording_svr.cc)
  set_target_properties(SvrRecorder PROPERTIES PREFIX "" NO_SONAME ON
                                               CXX_VISIBILITY_PRESET hidden)
  target_include_directories(SvrRecorder PRIVATE ${CMAKE_SOURCE_DIR}/outside)
  target_link_libraries(SvrRecorder PRIVATE ravlet_contracts qvplatform)
endif()
# The window's glyph buttons take their images from the glyph library.
add_dependencies(${name} SvrRecorder RAVLETS RAVLETS_published PellamWorkCenter VOZaziVoza ZeDadA5)
target_compile_definitions(${name} PRIVATE
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg"
  RAVLET_FORMS_TEST_DIR="${CMAKE_SOURCE_DIR}/tests/forms/base"
  RAVLETS_FILE="$<TARGET_FILE:RAVLETS>"
  SVR_RECORDER_FILE="$<TARGET_FILE:SvrRecorder>"
  NO_SERVER_MODULE_FILE="$<TARGET_FILE:VOZaziVoza>"
  RAVLETS_PUBLISHED_ZIP="${CMAKE_BINARY_DIR}/bin/published/pub/mods/ravlets.dll.zip"
  RAVLET_PUBLISHED_ROOT="${CMAKE_BINARY_DIR}/bin/published"
  RAVLET_DEMO_DIR="${CMAKE_BINARY_DIR}/bin/demo")
