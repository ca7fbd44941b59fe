# Crash reports: where they are sent. Empty turns sending off (for
# packagers); the reports are then still written and kept on the computer.
# Only an https address is accepted, but for test builds, which may send to
# http on this computer.
set(OURDIN_CRASH_URL "" CACHE STRING "Address crash reports are posted to (https); empty: never sent")

function(ourdin_crash_config)
  if(OURDIN_CRASH_URL AND NOT OURDIN_CRASH_URL MATCHES "^https://[^/?#@]+/"
     AND NOT (OURDIN_BUILD_TESTS AND OURDIN_CRASH_URL MATCHES "^http://127\\.0\\.0\\.1(:[0-9]+)?/"))
    message(FATAL_ERROR "OURDIN_CRASH_URL must be an https address; got \"${OURDIN_CRASH_URL}\"")
  endif()
  if(OURDIN_BUILD_TESTS)
    set(OURDIN_TEST_HOOKS true PARENT_SCOPE)
  else()
    set(OURDIN_TEST_HOOKS false PARENT_SCOPE)
  endif()
endfunction()
