# The build's checks of the update keys, each in a configure of its own:
#   cmake -DSOURCE=<source dir> -DSCRATCH=<dir> -P update_keys_check.cmake
# With KEYS set (the inner runs), only reads those keys as a build would.
cmake_minimum_required(VERSION 3.25)
if(DEFINED KEYS)
  set(WIN32 TRUE)  # as the Windows build configures it
  include("${SOURCE}/cmake/OurdinUpdates.cmake")
  set(OURDIN_UPDATE_KEYS "${KEYS}")
  ourdin_update_config()
  return()
endif()

find_program(OPENSSL openssl REQUIRED)
file(MAKE_DIRECTORY "${SCRATCH}")
function(new_point name out)
  execute_process(COMMAND "${OPENSSL}" genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256
                          -out "${SCRATCH}/${name}.pem" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  execute_process(COMMAND sh -c "\"$1\" pkey -in \"$2\" -pubout -outform DER | tail -c 65 | od -An -tx1 -v | tr -d ' \\n'"
                          sh "${OPENSSL}" "${SCRATCH}/${name}.pem" OUTPUT_VARIABLE point)
  set(${out} "${point}" PARENT_SCOPE)
endfunction()
new_point(current current)
new_point(successor successor)
# The same X with a Y that is not the curve's: flipping the last bit keeps
# the length and the 04 prefix.
string(SUBSTRING "${successor}" 0 128 head)
string(SUBSTRING "${successor}" 128 2 last)
if(last STREQUAL "00")
  set(last "01")
else()
  set(last "00")
endif()
set(off_curve "${head}${last}")

# keys|expected exit status (0 or 1)|text expected in the output
set(cases
  "2027=${current},2028=${successor}|0|"
  "2027=${current},2027=${successor}|1|is given twice"
  "2027=${current},2027=${current}|1|is given twice"
  "2027=${current},2028=${off_curve}|1|\"2028\" is not a point on the P-256 curve"
  "|0|will NEVER update itself")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 keys)
  list(GET parts 1 expected_status)
  list(GET parts 2 expected)
  string(REPLACE "," ";" keys "${keys}")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DKEYS=${keys}" "-DSOURCE=${SOURCE}"
                          -P "${CMAKE_CURRENT_LIST_FILE}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL expected_status)
    string(APPEND failures "\n  ${keys}: status ${status} (expected ${expected_status}): ${out}")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      string(APPEND failures "\n  ${keys}: no \"${expected}\" in: ${out}")
    endif()
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "the build's update key checks went wrong:${failures}")
endif()
