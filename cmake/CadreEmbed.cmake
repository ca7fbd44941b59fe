# cadre_embed_folder(TARGET <lib> FOLDER <dir> FUNCTION <name> [CONFIGURE_HTML])
#
# Builds a static library whose one function, `const cadre::EmbeddedFiles&
# <name>()`, returns every file of <dir> compressed with Brotli. With
# CONFIGURE_HTML, .html files first get @VARIABLE@ references replaced from
# the calling scope. Editing, adding or removing a file reruns the embedding.
function(cadre_embed_folder)
  cmake_parse_arguments(ARG "CONFIGURE_HTML" "TARGET;FOLDER;FUNCTION" "" ${ARGN})
  get_filename_component(folder "${ARG_FOLDER}" ABSOLUTE)
  set(stage "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}-files")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS LIST_DIRECTORIES false "${folder}/*")
  set(staged "")
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative "${folder}" "${source}")
    set(target_file "${stage}/${relative}")
    if(ARG_CONFIGURE_HTML AND relative MATCHES "\\.html$")
      configure_file("${source}" "${target_file}" @ONLY)
    else()
      configure_file("${source}" "${target_file}" COPYONLY)
    endif()
    list(APPEND staged "${target_file}")
  endforeach()
  if(NOT staged)
    message(FATAL_ERROR "cadre_embed_folder: ${folder} holds no files")
  endif()

  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND cadre-embed "${generated}" "${ARG_FUNCTION}" "${stage}" ${staged}
    DEPENDS cadre-embed ${staged}
    COMMENT "Embedding ${folder}"
    VERBATIM)
  add_library(${ARG_TARGET} STATIC "${generated}")
  target_link_libraries(${ARG_TARGET} PUBLIC cadre_core)
  set(${ARG_TARGET}_STAGE_DIR "${stage}" PARENT_SCOPE)
endfunction()
