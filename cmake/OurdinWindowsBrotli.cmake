# The Brotli decoder for the Windows build, compiled from the library's source
# as Debian ships it (scripts/fetch-brotli-source.sh), since Debian has no
# mingw-w64 build of the library. Defines the static libraries
# `ourdin_brotlidec` (with the common part) and `ourdin_brotlienc` (for tests
# that compress their own fixtures).
set(OURDIN_BROTLI_SOURCE_DIR "${PROJECT_SOURCE_DIR}/build/deps/brotli" CACHE PATH
    "Brotli library source (its c/ folder) for the cross build")
if(NOT EXISTS "${OURDIN_BROTLI_SOURCE_DIR}/c/include/brotli/decode.h"
   AND OURDIN_BROTLI_SOURCE_DIR STREQUAL "${PROJECT_SOURCE_DIR}/build/deps/brotli")
  message(STATUS "Fetching the Brotli source (Debian source package)")
  execute_process(COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/fetch-brotli-source.sh"
                  RESULT_VARIABLE fetch_result)
endif()
if(NOT EXISTS "${OURDIN_BROTLI_SOURCE_DIR}/c/include/brotli/decode.h")
  message(FATAL_ERROR
    "No Brotli source in ${OURDIN_BROTLI_SOURCE_DIR}: run scripts/fetch-brotli-source.sh "
    "or set OURDIN_BROTLI_SOURCE_DIR")
endif()
file(GLOB brotli_sources "${OURDIN_BROTLI_SOURCE_DIR}/c/common/*.c"
     "${OURDIN_BROTLI_SOURCE_DIR}/c/dec/*.c")
add_library(ourdin_brotlidec STATIC ${brotli_sources})
target_include_directories(ourdin_brotlidec SYSTEM PUBLIC "${OURDIN_BROTLI_SOURCE_DIR}/c/include")
set_target_properties(ourdin_brotlidec PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE OFF)

file(GLOB brotli_encoder_sources "${OURDIN_BROTLI_SOURCE_DIR}/c/enc/*.c")
add_library(ourdin_brotlienc STATIC EXCLUDE_FROM_ALL ${brotli_encoder_sources})
target_link_libraries(ourdin_brotlienc PUBLIC ourdin_brotlidec m)
set_target_properties(ourdin_brotlienc PROPERTIES C_STANDARD 99)
