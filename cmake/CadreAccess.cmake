# cadre_access_table(TARGET <lib> FUNCTION <name> CAPABILITIES <file>...)
#
# Builds a static library whose one function, `cadre::AccessTable <name>()`,
# returns the access table that the capability files resolve to against the
# shell's command catalogue. A malformed file or an unknown permission fails
# the build with the tool's message.
function(cadre_access_table)
  cmake_parse_arguments(ARG "" "TARGET;FUNCTION" "CAPABILITIES" ${ARGN})
  if(NOT ARG_CAPABILITIES)
    message(FATAL_ERROR "cadre_access_table: no capability file given")
  endif()
  set(files "")
  foreach(file IN LISTS ARG_CAPABILITIES)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND files "${file}")
  endforeach()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND cadre-acl "${generated}" "${ARG_FUNCTION}" ${files}
    DEPENDS cadre-acl ${files}
    COMMENT "Resolving capabilities for ${ARG_TARGET}"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC "${generated}")
  target_link_libraries(${ARG_TARGET} PUBLIC cadre_core)
endfunction()
