# The build's judgement of the makensis that makes the Windows setup, each
# case in a run of its own with a stand-in makensis that says a version:
#   cmake -DSOURCE=<source dir> -DSCRATCH=<dir> -P check_makensis.cmake
# With MAKENSIS set (the inner runs), only judges it as a configure would.
cmake_minimum_required(VERSION 3.25)
if(DEFINED MAKENSIS)
  set(OURDIN_MAKENSIS "${MAKENSIS}")
  include("${SOURCE}/cmake/OurdinMakensis.cmake")
  return()
endif()

file(MAKE_DIRECTORY "${SCRATCH}")
# what makensis -VERSION prints|options|expected exit status|text expected
set(cases
  "v3.08-3+deb12u1||0|NEVER ship it.*makensis 3.08 .* is older than 3.12.*your own tests only"
  "v3.08-3+deb12u1|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|1|older than 3.12.*A release or signed build"
  "v3.08-3+deb12u1|-DOURDIN_SIGN_KEY=key.pem|1|A release or signed build"
  "v3.11-1|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|1|makensis 3.11 .* is older than 3.12"
  "v3.9|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|1|makensis 3.9 .* is older than 3.12"
  "v3.12-1|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|0|makensis: 3.12 "
  "v3.13|-DOURDIN_SIGN_KEY=key.pem|0|makensis: 3.13 "
  "v4.0|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|0|makensis: 4.0 "
  "makensis, some version|-DOURDIN_REQUIRE_SAFE_MAKENSIS=ON|1|makensis of unknown version"
  "makensis, some version||0|NEVER ship it.*makensis of unknown version")
set(failures 0)
set(index 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 said)
  list(GET parts 1 options)
  list(GET parts 2 expected_status)
  list(GET parts 3 expected_text)
  set(makensis "${SCRATCH}/makensis-${index}")
  file(WRITE "${makensis}" "#!/bin/sh\nprintf '%s' '${said}'\n")
  file(CHMOD "${makensis}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE=${SOURCE} -DMAKENSIS=${makensis} ${options}
                          -P "${CMAKE_CURRENT_LIST_FILE}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    set(got 0)
  else()
    set(got 1)
  endif()
  # The messages come wrapped: compare them as one line.
  string(REGEX REPLACE "[ \n]+" " " flat "${output}")
  if(NOT got EQUAL expected_status OR NOT flat MATCHES "${expected_text}")
    message(SEND_ERROR "\"${said}\" ${options}: exit ${got} (expected ${expected_status}), "
                       "expected \"${expected_text}\" in:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
if(failures)
  message(FATAL_ERROR "${failures} of ${index} makensis cases failed")
endif()
message("all ${index} makensis cases as expected")
