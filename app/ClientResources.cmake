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
#     [DEPENDS <target>...])              targets that make those files
#
# <name> is a C identifier; <resource path> starts with "/" (":/xml/..." is "/xml").
# New files in a folder are picked up on re-configure (the globs are CONFIGURE_DEPENDS).

add_library(moravexclientresourceobjects OBJECT)
# rcc's output defines the same file-scope names in every collection.
set_target_properties(moravexclientresourceobjects PROPERTIES UNITY_BUILD OFF)
target_link_libraries(moravexclientresourceobjects PRIVATE Qt5::Core)
add_library(moravexclientresources INTERFACE)
target_link_libraries(moravexclientresources INTERFACE Qt5::Core $<TARGET_OBJECTS:moravexclientresourceobjects>)

function(_moravex_qrc_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(moravex_add_resources name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "TREE;FILE;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "moravex_add_resources(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(entries "")
  set(inputs "")

  list(LENGTH ARG_TREE count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "moravex_add_resources(${name}): TREE takes a folder and a resource path")
  endif()
  set(index 0)
  while(index LESS count)
    list(GET ARG_TREE ${index} folder)
    math(EXPR index "${index} + 1")
    list(GET ARG_TREE ${index} target)
    math(EXPR index "${index} + 1")
    file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/*")
    list(SORT files)
    foreach(file IN LISTS files)
      file(RELATIVE_PATH relative "${folder}" "${file}")
      if(relative MATCHES "(^|/)\\.")
        continue()
      endif()
      list(APPEND entries "${target}/${relative}" "${file}")
      list(APPEND inputs "${file}")
    endforeach()
  endwhile()

  list(LENGTH ARG_FILE count)
  math(EXPR odd "${count} % 2")
  if(odd)
    message(FATAL_ERROR "moravex_add_resources(${name}): FILE takes a file and a resource path")
  endif()
  set(index 0)
  while(index LESS count)
    list(GET ARG_FILE ${index} file)
    math(EXPR index "${index} + 1")
    list(GET ARG_FILE ${index} target)
    math(EXPR index "${index} + 1")
    list(APPEND entries "${target}" "${file}")
    list(APPEND inputs "${file}")
  endwhile()

  set(content "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
  list(LENGTH entries count)
  set(index 0)
  while(index LESS count)
    list(GET entries ${index} alias)
    math(EXPR index "${index} + 1")
    list(GET entries ${index} file)
    math(EXPR index "${index} + 1")
    string(REGEX REPLACE "^/" "" alias "${alias}")
    _moravex_qrc_escape("${alias}" alias)
    _moravex_qrc_escape("${file}" file)
    string(APPEND content "  <file alias=\"${alias}\">${file}</file>\n")
  endwhile()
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
  if(ARG_DEPENDS)
    add_dependencies(moravexclientresourceobjects ${ARG_DEPENDS})
  endif()
endfunction()
