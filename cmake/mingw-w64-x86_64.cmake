# Cross-compiling for 64-bit Windows with mingw-w64 (Debian's packages).
# The -posix compilers are used because the default (win32-threads) variant
# lacks std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OURDIN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OURDIN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OURDIN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${OURDIN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OURDIN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static runtime, so that the executables need no DLL beyond the system's.
# winpthread is linked statically too: -static applies to every library.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# The wide-character Windows API throughout. Executables whose entry point is
# wmain/wWinMain link with OURDIN_UNICODE_ENTRY_FLAG (-municode); those whose
# entry point is main (GoogleTest's) must not, so it is not set globally.
set(CMAKE_C_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(CMAKE_CXX_FLAGS_INIT "-DUNICODE -D_UNICODE")
set(OURDIN_UNICODE_ENTRY_FLAG -municode)

# Runs the Windows test executables on the build machine.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()
