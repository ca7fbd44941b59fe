# What a Windows crash report needs to be read: every executable carries a
# build id (GNU ld writes a CodeView "RSDS" record into the PE debug
# directory, which the module list of a minidump records), and with
# OURDIN_DEBUG_FILES the shipped executables are stripped after linking, their
# debug information kept in a file of its own, filed by version, name and
# build id beside the setup:
#   <build>/Ourdin_<version>_x64-symbols/<name>.exe/<build id>/<name>.exe.debug
# (the layout of a symbol store), which tools/read_minidump.py finds by the
# build id a dump names. The executable keeps a .gnu_debuglink to it.
option(OURDIN_DEBUG_FILES "Windows: strip the shipped executables and keep their debug information in files of their own" OFF)
if(MINGW)
  add_link_options(LINKER:--build-id)
endif()

set(OURDIN_SYMBOLS_DIR "${CMAKE_BINARY_DIR}/Ourdin_${PROJECT_VERSION}_x64-symbols")

# ourdin_debug_file(target): that executable stripped, its debug file filed.
# Before any other step after the link that changes the file (signing).
function(ourdin_debug_file target)
  if(NOT (MINGW AND OURDIN_DEBUG_FILES))
    return()
  endif()
  find_program(OURDIN_BUILD_PYTHON python3 HINTS /usr/bin NO_DEFAULT_PATH)
  if(NOT OURDIN_BUILD_PYTHON)
    find_program(OURDIN_BUILD_PYTHON python3)
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${OURDIN_BUILD_PYTHON}" "${PROJECT_SOURCE_DIR}/tools/windows_debug_file.py"
            --objcopy "${CMAKE_OBJCOPY}" --symbols "${OURDIN_SYMBOLS_DIR}" $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
