# Tests that run under Wine: each takes one "wine" slot (a prefix with its
# wineserver, an X server and a home; scripts/test-windows.sh makes them and
# tells ctest of them in a resource file), through tests/windows/wine_slot.sh,
# so that two of them run side by side without sharing a prefix or a display.
#
#   add_test(NAME name COMMAND ${OURDIN_WINE_SLOT} wine program args...)
#   ourdin_wine_test(name)
set(OURDIN_WINE_SLOT "${PROJECT_SOURCE_DIR}/tests/windows/wine_slot.sh")

function(ourdin_wine_test test)
  set_property(TEST ${test} PROPERTY RESOURCE_GROUPS wine:1)
endfunction()
