# The end-to-end tests run the ravlet-host program and talk to its driver;
# they read its replies with the program's own JSON reader and put requests
# into the report server's storage themselves.
# The direct query downloads the published server module with the download
# library; the glyph library is left out of private installations.
add_dependencies(${name} ravlet-host ravlet-appserver RAVLETS_published VOZaziVoza ZeDadA5)
# The completion notification asks the portal stand-in, run in the test's
# process, through the web-service library.
add_dependencies(${name} CallWebService)
target_link_libraries(${name} PRIVATE portal_standin)
target_link_libraries(${name} PRIVATE ravlet_host_json ReportCounterS PellamWorkCenter standin_common)
target_compile_definitions(${name} PRIVATE
  RAVLET_HOST_PROGRAM="$<TARGET_FILE:ravlet-host>"
  RAVLET_APPSERVER_PROGRAM="$<TARGET_FILE:ravlet-appserver>"
  RAVLET_REGISTRY_FILE="${CMAKE_SOURCE_DIR}/outside/registry/ravlet.reg"
  RAVLET_PUBLISHED_ROOT="${CMAKE_BINARY_DIR}/bin/published")
# Report design and the web report: the queue manager and browser stand-ins,
# the web report viewer served by the test's process, and the script that
# opens its page in a headless Chromium.
add_dependencies(${name} QueueManagerC BrowserStandin)
target_link_libraries(${name} PRIVATE webreport_standin)
target_compile_definitions(${name} PRIVATE RAVLET_E2E_DIR="${CMAKE_CURRENT_LIST_DIR}")
# The page of ravlet-host --web is checked over HTTP with the server's own
# library (cpp-httplib).
target_link_libraries(${name} PRIVATE ravlet_host_web)
