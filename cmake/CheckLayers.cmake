# Fails when a file includes a header of a layer above its own, or when the
# module reaches into a stand-in's folder. Run as a test:
#   cmake -DROOT=<source folder> -P cmake/CheckLayers.cmake
# Each rule: the folder whose files are checked, and a regular expression of
# the include paths they may not use.
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: set ROOT to the source folder")
endif()

set(module_dirs "runtime|language|controls|forms|controller")
set(rules
  # The object model: neither graphics nor the window system.
  "src/platform/classes" "^platform/(graphics|vcl)/"
  # Graphics: not the window system.
  "src/platform/graphics" "^platform/vcl/"
  # The platform knows nothing of the module.
  "src/platform" "^(${module_dirs})/"
  "src/platform" "^rules/"
  # The shared rules use only the platform.
  "src/rules" "^(${module_dirs})/"
  # The module's lowest layer uses only the platform.
  "src/runtime" "^(language|controls|forms|controller)/"
  # Nothing in the module, the benchmarks or the stand-ins climbs out of its
  # folder by a relative path (contracts come through the include folders).
  "src" "(^|/)\\.\\./|^outside/|^(appserver|browser|common|download|glyphs|queuemanager|servermodule|workcenter)/"
  "bench" "(^|/)\\.\\./"
  "outside" "(^|/)\\.\\./|^(${module_dirs})/"
)

# The window system proper (the files directly in platform/vcl) does not use
# the control families built on it.
set(window_system_glob "src/platform/vcl/*.h" "src/platform/vcl/*.cpp")
set(window_system_forbidden "^platform/vcl/(stdctrls|comctrls|grids|dialogs)/")

set(failures "")
function(check_files files forbidden)
  foreach(file IN LISTS files)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" path "${line}")
      if(path MATCHES "${forbidden}")
        file(RELATIVE_PATH rel ${ROOT} ${file})
        string(APPEND failures "\n  ${rel} includes \"${path}\"")
      endif()
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

list(LENGTH rules count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET rules ${i} folder)
  list(GET rules ${j} forbidden)
  file(GLOB_RECURSE files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.cc)
  check_files("${files}" "${forbidden}")
endforeach()

set(window_files "")
foreach(pattern IN LISTS window_system_glob)
  file(GLOB found ${ROOT}/${pattern})
  list(APPEND window_files ${found})
endforeach()
check_files("${window_files}" "${window_system_forbidden}")

if(failures)
  message(FATAL_ERROR "Layer rules broken:${failures}")
endif()
message(STATUS "Layer rules hold")
