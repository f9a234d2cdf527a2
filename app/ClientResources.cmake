# The client's embedded resources. Each call of moravex_add_resources makes one
# resource collection file (.qrc) in the build tree and compiles it with rcc into
# the object library moravexclientresourceobjects. moravexclient links the
# interface target moravexclientresources, which puts those objects on the link
# line of every program (not into an archive the linker may skip), so their
# static initialisers register the collections without a Q_INIT_RESOURCE call.
#
#   moravex_add_resources(<name>
#     [TREE <folder> <resource path>]...  every file below the folder (dot files left
#                                         out), at <resource path>/<path inside the folder>
#     [FILE <file> <resource path>]...    one file, which a build step may make
#     [DEPENDS <target>...]               targets that make those files
#     [COMPILE_QML])                      the .qml and .js files compiled ahead of time too
#
# <name> is a C identifier; <resource path> starts with "/" (":/xml/..." is "/xml").
# New files in a folder are picked up on re-configure (the globs are CONFIGURE_DEPENDS).
#
# With COMPILE_QML, qmlcachegen turns each QML and JavaScript file into a compiled
# unit linked in beside the collection, and a loader registers them with the QML
# engine before main runs: loading "qrc:/..." then skips parsing and compiling.
# The sources stay in the collection, so the engine can still list and read them.

add_library(moravexclientresourceobjects OBJECT)
# rcc's output defines the same file-scope names in every collection. All of it is Qt's code.
set_target_properties(moravexclientresourceobjects PROPERTIES UNITY_BUILD OFF MORAVEX_QT_GENERATED ON)
target_link_libraries(moravexclientresourceobjects PRIVATE Qt5::Core)
add_library(moravexclientresources INTERFACE)
target_link_libraries(moravexclientresources INTERFACE Qt5::Core $<TARGET_OBJECTS:moravexclientresourceobjects>)

# One <file> line of a collection: the resource path (without its leading "/") and the file.
function(_moravex_qrc_line alias file out)
  string(REGEX REPLACE "^/" "" alias "${alias}")
  foreach(variable IN ITEMS alias file)
    string(REPLACE "&" "&amp;" ${variable} "${${variable}}")
    string(REPLACE "<" "&lt;" ${variable} "${${variable}}")
    string(REPLACE ">" "&gt;" ${variable} "${${variable}}")
    string(REPLACE "\"" "&quot;" ${variable} "${${variable}}")
  endforeach()
  set(${out} "  <file alias=\"${alias}\">${file}</file>\n" PARENT_SCOPE)
endfunction()

# qmlcachegen sits beside rcc.
get_target_property(_moravex_rcc Qt5::rcc IMPORTED_LOCATION)
get_filename_component(_moravex_qt_bin "${_moravex_rcc}" DIRECTORY)
find_program(MORAVEX_QMLCACHEGEN qmlcachegen HINTS "${_moravex_qt_bin}" NO_DEFAULT_PATH)
find_program(MORAVEX_QMLCACHEGEN qmlcachegen)
if(NOT MORAVEX_QMLCACHEGEN)
  message(FATAL_ERROR "qmlcachegen not found (Debian: qtdeclarative5-dev-tools)")
endif()

# One compiled unit: the source file at its resource path, as C++ source.
function(_moravex_compile_qml name file alias out)
  string(REGEX REPLACE "[^A-Za-z0-9]" "_" stem "${alias}")
  set(unit "${CMAKE_CURRENT_BINARY_DIR}/resources/${name}_qml/${stem}.cpp")
  add_custom_command(
    OUTPUT "${unit}"
    COMMAND "${MORAVEX_QMLCACHEGEN}" --resource-path "${alias}" -o "${unit}" "${file}"
    DEPENDS "${file}"
    COMMENT "Compiling ${alias}"
    VERBATIM)
  set(${out} "${unit}" PARENT_SCOPE)
endfunction()

# The loader of a collection's compiled units. qmlcachegen names its
# registration function after the collection it reads and has it call the
# resource initialiser of the collection it maps to: reading a copy named
# <name>_qmlcache and mapping it to <name> gives a function of its own that
# calls rcc's (a second registration of the same data is ignored).
function(_moravex_qml_loader name content qrc out)
  set(copy "${CMAKE_CURRENT_BINARY_DIR}/resources/${name}_qmlcache.qrc")
  file(CONFIGURE OUTPUT "${copy}" CONTENT "${content}" @ONLY)
  # qmlcachegen writes a loader only to a file of this name.
  set(loader "${CMAKE_CURRENT_BINARY_DIR}/resources/${name}_qml/${name}_qmlcache_loader.cpp")
  add_custom_command(
    OUTPUT "${loader}"
    COMMAND "${MORAVEX_QMLCACHEGEN}" "--resource-file-mapping=${copy}=${qrc}" -o "${loader}" "${copy}"
    DEPENDS "${copy}"
    COMMENT "Registering the compiled QML of ${name}"
    VERBATIM)
  set(${out} "${loader}" PARENT_SCOPE)
endfunction()

function(moravex_add_resources name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "COMPILE_QML" "" "TREE;FILE;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "moravex_add_resources(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(content "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
  set(inputs "")
  set(compiled "")
  foreach(kind IN ITEMS TREE FILE)
    set(pairs ${ARG_${kind}})
    list(LENGTH pairs count)
    math(EXPR odd "${count} % 2")
    if(odd)
      message(FATAL_ERROR "moravex_add_resources(${name}): ${kind} takes a path and a resource path")
    endif()
    set(index 0)
    while(index LESS count)
      list(GET pairs ${index} path)
      math(EXPR index "${index} + 1")
      list(GET pairs ${index} target)
      math(EXPR index "${index} + 1")
      if(kind STREQUAL "FILE")
        _moravex_qrc_line("${target}" "${path}" line)
        string(APPEND content "${line}")
        list(APPEND inputs "${path}")
        continue()
      endif()
      file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${path}/*")
      list(SORT files)
      foreach(file IN LISTS files)
        file(RELATIVE_PATH relative "${path}" "${file}")
        if(NOT relative MATCHES "(^|/)\\.")
          _moravex_qrc_line("${target}/${relative}" "${file}" line)
          string(APPEND content "${line}")
          list(APPEND inputs "${file}")
          if(ARG_COMPILE_QML AND relative MATCHES "\\.(qml|js)$")
            _moravex_compile_qml("${name}" "${file}" "${target}/${relative}" unit)
            list(APPEND compiled "${unit}")
          endif()
        endif()
      endforeach()
    endwhile()
  endforeach()
  string(APPEND content "</qresource>\n</RCC>\n")

  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/resources/${name}.qrc")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/resources/qrc_${name}.cpp")
  # Written only when the list changes, so rcc does not run on every configure.
  file(CONFIGURE OUTPUT "${qrc}" CONTENT "${content}" @ONLY)
  add_custom_command(
    OUTPUT "${source}"
    COMMAND Qt5::rcc --name "${name}" --output "${source}" "${qrc}"
    DEPENDS "${qrc}" ${inputs} ${ARG_DEPENDS}
    COMMENT "Embedding the resources ${name}"
    VERBATIM)
  target_sources(moravexclientresourceobjects PRIVATE "${source}")
  if(compiled)
    _moravex_qml_loader("${name}" "${content}" "${qrc}" loader)
    target_sources(moravexclientresourceobjects PRIVATE ${compiled} "${loader}")
    target_link_libraries(moravexclientresourceobjects PRIVATE Qt5::Qml)
  endif()
  if(ARG_DEPENDS)
    add_dependencies(moravexclientresourceobjects ${ARG_DEPENDS})
  endif()
endfunction()
