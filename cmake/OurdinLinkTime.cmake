# Link-time optimisation, which the Windows release turns on for its size.
# There the C++ runtime is linked in, and the linker keeps every function
# that has unwind data (its script keeps all .pdata and .xdata sections, and
# they point at the functions), so --gc-sections drops almost nothing: the
# compiler's own pass over the whole program is what leaves unused code out.
if(OURDIN_LINK_TIME_OPTIMISATION)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT ourdin_lto_supported OUTPUT ourdin_lto_output LANGUAGES C CXX)
  if(NOT ourdin_lto_supported)
    message(FATAL_ERROR "OURDIN_LINK_TIME_OPTIMISATION: this compiler cannot: ${ourdin_lto_output}")
  endif()
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
  if(MINGW)
    # No partitions, the whole program optimised in one step: mingw-w64's
    # GCC 12 stops with an internal compiler error (in binds_to_current_def_p)
    # when it splits a program into several, and with "two or more sections
    # for .gnu.lto_..." on the unit tests even with a single one.
    add_link_options(-flto-partition=none)
  endif()
endif()
