# The hardening that Linux distributions expect of a program they ship:
# position-independent executables, stack protector, fortified libc calls in
# optimised builds, and a read-only relocation table bound at start.
# Applies to every target defined after this point; OURDIN_HARDENING=OFF
# leaves the flags to whoever builds. Fuzzing builds go without: the
# sanitizers check more, and fortified calls would hide errors from them.
if(NOT OURDIN_HARDENING OR OURDIN_FUZZ OR WIN32 OR APPLE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)

# Fortification needs the optimiser (glibc warns without it). A packager's own
# _FORTIFY_SOURCE in the flags is left as it is; a compiler that predefines one
# gets ours instead, so the level is the same everywhere.
set(ourdin_given_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT ourdin_given_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
unset(ourdin_given_flags)

add_link_options(LINKER:-z,relro LINKER:-z,now)
