# Fuzz targets.
#
#   ourdin_add_fuzz_target(<name> <source> [<libraries>...])
#
# builds fuzz_<name> from <source>, which defines LLVMFuzzerTestOneInput, and
# adds the test fuzz.<name>. Its seeds are the files in seeds/<name>/ beside
# the calling CMakeLists.txt; <name>.dict there, if present, is handed to the
# fuzzer as its dictionary.
#
# With OURDIN_FUZZ on (a clang build, the `fuzz` preset) the target is a
# libFuzzer binary, everything is built with coverage, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the test fuzzes for OURDIN_FUZZ_SECONDS
# starting from the seeds. Otherwise the target is an ordinary program that
# runs each seed once, so that the targets build with every compiler and the
# seeds (inputs that once failed included) stay regression tests.
option(OURDIN_FUZZ "Build libFuzzer targets (needs clang)" OFF)
set(OURDIN_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz test fuzzes")

set(OURDIN_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz")

# Coverage and sanitizers for all the code that the fuzz targets link.
macro(ourdin_fuzz_instrument)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "OURDIN_FUZZ needs clang (libFuzzer); the `fuzz` preset uses clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endmacro()

if(NOT TARGET fuzz)
  add_custom_target(fuzz)
endif()

function(ourdin_add_fuzz_target name source)
  set(target fuzz_${name})
  add_executable(${target} "${source}")
  target_link_libraries(${target} PRIVATE ${ARGN})
  target_include_directories(${target} PRIVATE "${OURDIN_FUZZ_DIR}")
  ourdin_warnings(${target})
  add_dependencies(fuzz ${target})

  set(seeds "${CMAKE_CURRENT_SOURCE_DIR}/seeds/${name}")
  if(NOT IS_DIRECTORY "${seeds}")
    message(FATAL_ERROR "fuzz target ${name}: no seeds in ${seeds}")
  endif()

  if(OURDIN_FUZZ)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # New inputs go to a corpus in the build tree; the seeds stay as they are.
    set(corpus "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
    set(artifacts "${CMAKE_BINARY_DIR}/fuzz-artifacts/")
    file(MAKE_DIRECTORY "${corpus}" "${artifacts}")
    set(options -max_total_time=${OURDIN_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                -artifact_prefix=${artifacts}${name}-)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict")
      list(APPEND options -dict=${CMAKE_CURRENT_SOURCE_DIR}/${name}.dict)
    endif()
    add_test(NAME fuzz.${name} COMMAND ${target} ${options} "${corpus}" "${seeds}")
    set_tests_properties(fuzz.${name} PROPERTIES
      LABELS fuzz
      TIMEOUT 300
      ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
  else()
    target_sources(${target} PRIVATE "${OURDIN_FUZZ_DIR}/replay_main.cpp")
    add_test(NAME fuzz.${name} COMMAND ${target} "${seeds}")
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()
