# The hardening that Linux distributions expect of a program they ship:
# position-independent executables, stack protector, fortified libc calls in
# optimised builds, and a read-only relocation table bound at start.
# Applies to every target defined after this point; OURDIN_HARDENING=OFF
# leaves the flags to whoever builds. Fuzzing builds go without: the
# sanitizers check more, and fortified calls would hide errors from them.
# On Windows: the PE flags for address-space layout randomisation with a
# high-entropy 64-bit base and for no-execute data, which recent binutils
# set by default and which are asked for here so that no linker forgets them.
if(WIN32 AND OURDIN_HARDENING AND NOT OURDIN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(LINKER:--dynamicbase LINKER:--high-entropy-va LINKER:--nxcompat)
endif()
if(NOT OURDIN_HARDENING OR OURDIN_FUZZ OR WIN32 OR APPLE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)

# Control-flow protection (indirect-branch tracking and shadow stack marks)
# where the compiler and target have it, x86 today.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-fcf-protection=full OURDIN_HAS_CF_PROTECTION)
if(OURDIN_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection=full)
endif()

# Fortification needs the optimiser (glibc warns without it). A packager's own
# _FORTIFY_SOURCE in the flags is left as it is; a compiler that predefines one
# gets ours instead, so the level is the same everywhere.
set(ourdin_given_flags "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
if(NOT ourdin_given_flags MATCHES "_FORTIFY_SOURCE")
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
unset(ourdin_given_flags)

add_link_options(LINKER:-z,relro LINKER:-z,now)
