# Runs cadre-acl on each bad capability file and expects it to fail with a
# message that names the file and says what is wrong.
#   cmake -DTOOL=<cadre-acl> -DFIXTURES=<dir> -DOUT=<scratch.cpp> -P capability_tool_check.cmake
set(cases
  "unknown_permission.json|unknown permission \"core:window:allow-fly\""
  "malformed.json|is not valid JSON"
  "scoped_permission.json|scoped permissions are not supported"
  "no_window.json|names no window or web-view label pattern"
  "unknown_field.json|unknown field \"window\""
  "not_an_object.json|a capability must be a JSON object")
set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 expected)
  file(REMOVE "${OUT}")
  execute_process(COMMAND "${TOOL}" "${OUT}" table "${FIXTURES}/${file}"
                  RESULT_VARIABLE status ERROR_VARIABLE stderr OUTPUT_VARIABLE stdout)
  string(FIND "${stderr}" "${expected}" expected_at)
  string(FIND "${stderr}" "${file}" file_at)
  if(status EQUAL 0 OR expected_at EQUAL -1 OR file_at EQUAL -1 OR EXISTS "${OUT}")
    string(APPEND failures "\n  ${file}: status ${status}, stderr: ${stderr}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "cadre-acl accepted or misreported bad capability files:${failures}")
endif()
