# Compiles through ccache when it is installed, so that a machine that has
# built these sources before (another clone, another preset of the same
# compiler) reuses its objects. Paths are made relative to the source folder
# and the build folder is left out of the key, so that a fresh clone in
# another place still hits the cache.
option(OURDIN_CCACHE "Compile through ccache when it is installed" ON)
if(OURDIN_CCACHE AND NOT CMAKE_C_COMPILER_LAUNCHER AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(OURDIN_CCACHE_PROGRAM ccache)
  if(OURDIN_CCACHE_PROGRAM)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=1
        "${OURDIN_CCACHE_PROGRAM}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()
