# Tests that listen on a fixed loopback port (the stand-in of the online
# application at the port compiled into the test build, the update server of
# the Windows tests) run each in a network namespace of its own where the
# machine allows it (root and unshare, as in CI): each then has a 127.0.0.1 of
# its own, and they run side by side. Elsewhere they take a lock named after
# the port and run one at a time.
#
#   add_test(NAME name COMMAND ${OURDIN_OWN_LOOPBACK} program args...)
#   ourdin_loopback_lock(name lock-name)
set(OURDIN_OWN_LOOPBACK_NAMESPACES AUTO CACHE STRING
    "Run the tests that listen on fixed loopback ports in network namespaces of their own (AUTO, ON, OFF)")
set_property(CACHE OURDIN_OWN_LOOPBACK_NAMESPACES PROPERTY STRINGS AUTO ON OFF)

set(own_loopback_script "${PROJECT_SOURCE_DIR}/tests/own_loopback.sh")
set(OURDIN_OWN_LOOPBACK "")
if(OURDIN_OWN_LOOPBACK_NAMESPACES STREQUAL "AUTO")
  find_program(OURDIN_UNSHARE unshare)
  if(OURDIN_UNSHARE)
    execute_process(COMMAND "${OURDIN_UNSHARE}" --net "${own_loopback_script}" true
                    RESULT_VARIABLE own_loopback_result OUTPUT_QUIET ERROR_QUIET)
    if(own_loopback_result EQUAL 0)
      set(OURDIN_OWN_LOOPBACK "${OURDIN_UNSHARE}" --net "${own_loopback_script}")
    endif()
  endif()
elseif(OURDIN_OWN_LOOPBACK_NAMESPACES)
  set(OURDIN_OWN_LOOPBACK unshare --net "${own_loopback_script}")
endif()
if(OURDIN_OWN_LOOPBACK)
  message(STATUS "Loopback tests: each in a network namespace of its own")
else()
  message(STATUS "Loopback tests: one at a time (no network namespaces here)")
endif()

function(ourdin_loopback_lock test lock)
  if(NOT OURDIN_OWN_LOOPBACK)
    set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${lock})
  endif()
endfunction()
