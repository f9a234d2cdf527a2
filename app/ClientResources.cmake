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

function(moravex_add_resources name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "TREE;FILE;DEPENDS")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "moravex_add_resources(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  set(content "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n")
  set(inputs "")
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
  if(ARG_DEPENDS)
    add_dependencies(moravexclientresourceobjects ${ARG_DEPENDS})
  endif()
endfunction()
