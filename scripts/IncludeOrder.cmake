# Fails when a file in sdk/, model/ or app/ includes a header from a folder above its
# own in the layer order below (ARCHITECTURE.md explains the layers).
#   cmake -DSOURCE_DIR=<repository> -P scripts/IncludeOrder.cmake
# Lowest layer first. Folders named in one entry form one layer and may include
# each other: those are the cycles the design needs. Everything else points down.
set(LAYERS
  "sdk/base"
  "sdk/platform"
  "sdk/values"
  "sdk/users"
  "sdk/addresses"
  "sdk/laws"
  # The object model: objects own state variables and device abstractions, all
  # of them are built from definitions, and definitions' expressions run as
  # scripts that reach objects again.
  "sdk/statevars sdk/abstractions sdk/definitions sdk/scripting sdk/objects"
  "sdk/parsers"
  "sdk/library"
  "sdk/net"
  "sdk/storage"
  "sdk/console"
  "model/common"
  "model/tuning"
  "model/config"
  "model/objects"
  "model/wizard"
  "model/runtime"
  # The desktop client, on top of the model (its offline processor).
  "app/threads"
  "app/builder"
  "app/settings"
  "app/link"
  "app/view"
  "app/controls"
  "app/graphs"
  "app/discovery"
  "app/store"
  "app/offline"
  "app/screens"
  "app/presets"
  "app/wizardscreens"
  "app/updates"
  "app/tuningfiles"
  "app/startup")

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

set(index 0)
foreach(layer IN LISTS LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    string(REPLACE "/" "_" key "${folder}")
    set(LAYER_${key} ${index})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# Headers are included from the library root; model/ sees its own folders
# first and then the SDK's.
set(ROOTS_sdk "sdk")
set(ROOTS_model "model;sdk")
set(ROOTS_app "app;model;sdk")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/sdk/*.h" "${SOURCE_DIR}/sdk/*.cpp"
  "${SOURCE_DIR}/model/*.h" "${SOURCE_DIR}/model/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
list(SORT files)

set(failures "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^([a-z]+)/([^/]+)/" from "${file}")
  if(NOT from)
    continue()
  endif()
  set(library "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  string(REPLACE "/" "_" key "${folder}")
  if(NOT DEFINED LAYER_${key})
    string(APPEND failures "${file}: its folder ${folder} is not in the layer order\n")
    continue()
  endif()
  set(own ${LAYER_${key}})
  file(STRINGS "${SOURCE_DIR}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    set(target "")
    foreach(root IN LISTS ROOTS_${library})
      if(EXISTS "${SOURCE_DIR}/${root}/${header}")
        string(REGEX MATCH "^[^/]+" top "${header}")
        set(target "${root}/${top}")
        break()
      endif()
    endforeach()
    if(NOT target OR target STREQUAL folder)
      continue()
    endif()
    string(REPLACE "/" "_" targetKey "${target}")
    if(NOT DEFINED LAYER_${targetKey})
      string(APPEND failures "${file}: includes ${header} from ${target}, which is not in the layer order\n")
    elseif(LAYER_${targetKey} GREATER own)
      string(APPEND failures "${file}: includes ${header}, but ${target} is above ${folder}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  # Plain message() keeps one finding a line.
  message("${failures}")
  message(FATAL_ERROR "Includes against the layer order (scripts/IncludeOrder.cmake)")
endif()
list(LENGTH files count)
message(STATUS "Include order kept in ${count} files")
