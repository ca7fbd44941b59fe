# The makensis that makes the Windows setup: sets OURDIN_SETUP_MAKENSIS (empty
# when there is none) and OURDIN_SETUP_MAKENSIS_VERSION.
#
# A setup made by makensis before 3.12 lets a local user plant what an
# elevated or SYSTEM run of it executes from its plug-in folder. With
# OURDIN_MAKENSIS_FROM_SOURCE (the Windows presets turn it on) makensis is
# built from Debian's fixed source package by scripts/build-nsis.sh, once
# per machine; otherwise it is the makensis on the PATH, or OURDIN_MAKENSIS.
# An older makensis still makes setups for a developer's own tests, with a
# loud warning; a signed build, or one with OURDIN_REQUIRE_SAFE_MAKENSIS
# (the windows-release preset), refuses it.
option(OURDIN_MAKENSIS_FROM_SOURCE
       "Build makensis from Debian's NSIS source package (scripts/build-nsis.sh), cached outside the build folder" OFF)
option(OURDIN_REQUIRE_SAFE_MAKENSIS
       "Refuse to make the Windows setup with a makensis older than 3.12" OFF)
set(OURDIN_SAFE_MAKENSIS_VERSION 3.12)

# ourdin_makensis_version(<makensis> <variable>): its version ("3.12"), or
# empty when it does not say one.
function(ourdin_makensis_version makensis variable)
  execute_process(COMMAND "${makensis}" -VERSION OUTPUT_VARIABLE output ERROR_QUIET RESULT_VARIABLE result)
  set(version "")
  if(result EQUAL 0 AND output MATCHES "^v?([0-9]+)\\.([0-9]+)")
    # Compared part by part as numbers: 3.08 is below 3.12.
    set(version "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
  endif()
  set(${variable} "${version}" PARENT_SCOPE)
endfunction()

# ourdin_check_makensis(<makensis> <version> <required>): warns, or stops
# the configure when <required> is true, if <version> is below the fixed one.
function(ourdin_check_makensis makensis version required)
  if(version AND version VERSION_GREATER_EQUAL OURDIN_SAFE_MAKENSIS_VERSION)
    return()
  endif()
  if(NOT version)
    set(version "of unknown version")
  endif()
  set(text
    "makensis ${version} (${makensis}) is older than ${OURDIN_SAFE_MAKENSIS_VERSION}.\n"
    "  A setup it makes unpacks its plug-ins into a folder a local user can create\n"
    "  and fill first: whoever runs the setup elevated, or as SYSTEM, runs that\n"
    "  user's code. Configure with -DOURDIN_MAKENSIS_FROM_SOURCE=ON (as the Windows\n"
    "  presets do) to build a fixed makensis, or set OURDIN_MAKENSIS to one.\n")
  if(required)
    message(FATAL_ERROR "\n  " ${text} "  A release or signed build does not make such a setup.\n")
  endif()
  message(WARNING "\n  *** The Windows setup is made with an unsafe makensis: NEVER ship it. ***\n  "
                  ${text} "  Good enough for your own tests only.\n")
endfunction()

set(OURDIN_MAKENSIS_BUILD_SCRIPT "${PROJECT_SOURCE_DIR}/scripts/build-nsis.sh")
set(OURDIN_SETUP_MAKENSIS "")
if(OURDIN_MAKENSIS_FROM_SOURCE)
  # Every configure asks: when the script changes, its result does.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${OURDIN_MAKENSIS_BUILD_SCRIPT}")
  message(STATUS "makensis: from Debian's NSIS source (scripts/build-nsis.sh; the first time, about a minute)")
  execute_process(COMMAND bash "${OURDIN_MAKENSIS_BUILD_SCRIPT}"
                  OUTPUT_VARIABLE built OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  string(REGEX REPLACE ".*\n" "" built "${built}")
  if(result EQUAL 0 AND IS_ABSOLUTE "${built}" AND EXISTS "${built}")
    set(OURDIN_SETUP_MAKENSIS "${built}")
  else()
    message(WARNING "scripts/build-nsis.sh could not build makensis (see above): looking for another one")
  endif()
endif()
if(NOT OURDIN_SETUP_MAKENSIS)
  find_program(OURDIN_MAKENSIS makensis)
  if(OURDIN_MAKENSIS)
    set(OURDIN_SETUP_MAKENSIS "${OURDIN_MAKENSIS}")
  endif()
endif()

set(OURDIN_SETUP_MAKENSIS_VERSION "")
if(OURDIN_SETUP_MAKENSIS)
  ourdin_makensis_version("${OURDIN_SETUP_MAKENSIS}" OURDIN_SETUP_MAKENSIS_VERSION)
  if(OURDIN_SIGN_KEY OR OURDIN_REQUIRE_SAFE_MAKENSIS)
    set(required TRUE)
  else()
    set(required FALSE)
  endif()
  ourdin_check_makensis("${OURDIN_SETUP_MAKENSIS}" "${OURDIN_SETUP_MAKENSIS_VERSION}" ${required})
  message(STATUS "makensis: ${OURDIN_SETUP_MAKENSIS_VERSION} (${OURDIN_SETUP_MAKENSIS})")
elseif(OURDIN_REQUIRE_SAFE_MAKENSIS)
  message(FATAL_ERROR "No makensis: the setup cannot be made (see scripts/build-nsis.sh)")
endif()
