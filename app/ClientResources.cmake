# The client's embedded resources. Each call of moravex_add_resources makes one
# resource collection file (.qrc) in the build tree and compiles it with rcc into
# moravexclient; moravex_finish_resources (once, after the last call) writes
# initEmbeddedResources() (app/startup/EmbeddedResources.h), which registers
# every collection. The library is static, so nothing would pull an unreferenced
# collection into a program: the function is what references them.
#
#   moravex_add_resources(<name>
#     [TREE <folder> <resource path>]...  every file below the folder (dot files left
#                                         out), at <resource path>/<path inside the folder>
#     [FILE <file> <resource path>]...    one file, which a build step may make
#     [DEPENDS <target>...])              targets that make those files
#
# <name> is a C identifier; <resource path> starts with "/" (":/xml/..." is "/xml").
# New files in a folder are picked up on re-configure (the globs are CONFIGURE_DEPENDS).

set_property(GLOBAL PROPERTY MORAVEX_RESOURCE_NAMES "")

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
  # rcc's output defines the same file-scope names in every collection.
  set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOGEN ON)
  target_sources(moravexclient PRIVATE "${source}")
  if(ARG_DEPENDS)
    add_dependencies(moravexclient ${ARG_DEPENDS})
  endif()
  set_property(GLOBAL APPEND PROPERTY MORAVEX_RESOURCE_NAMES "${name}")
endfunction()

function(moravex_finish_resources)
  get_property(names GLOBAL PROPERTY MORAVEX_RESOURCE_NAMES)
  set(content "// Made by app/ClientResources.cmake: registers every embedded resource collection.\n")
  string(APPEND content "#include \"startup/EmbeddedResources.h\"\n\n#include <QtGlobal>\n\n")
  string(APPEND content "void initEmbeddedResources()\n{\n")
  foreach(name IN LISTS names)
    string(APPEND content "    Q_INIT_RESOURCE(${name});\n")
  endforeach()
  string(APPEND content "}\n")
  set(source "${CMAKE_CURRENT_BINARY_DIR}/resources/EmbeddedResources.cpp")
  file(CONFIGURE OUTPUT "${source}" CONTENT "${content}" @ONLY)
  set_source_files_properties("${source}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON SKIP_AUTOGEN ON)
  target_sources(moravexclient PRIVATE "${source}")
endfunction()
