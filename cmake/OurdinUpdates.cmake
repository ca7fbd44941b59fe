# The Windows program's updates: where the signed manifest is, the public
# keys its signature is checked with, and whether a test build may use http
# on this computer.
#   OURDIN_UPDATE_URL   the manifest's address (its signature: the same plus
#                       ".sig"); empty turns updates off (for packagers)
#   OURDIN_UPDATE_KEYS  one or two "<key id>=<130 hex digits>" entries, the
#                       uncompressed P-256 points (README: "Updates")
#   OURDIN_UPDATE_ALLOW_LOOPBACK_HTTP  test builds only
set(OURDIN_UPDATE_URL "https://ourdin.fr/desktop/windows/update.json" CACHE STRING
    "Address of the signed update manifest (Windows); empty: no updates")
set(OURDIN_UPDATE_KEYS "" CACHE STRING
    "Update signing keys: a list of <id>=<uncompressed P-256 point in hex>, one or two")
option(OURDIN_UPDATE_ALLOW_LOOPBACK_HTTP "Test builds: the manifest and setup may be http on 127.0.0.1" OFF)

# A point that is not on P-256 would only be refused at run time, by every
# copy, silently: openssl checks it here, wrapped in the fixed P-256
# SubjectPublicKeyInfo header.
function(ourdin_check_update_point id point)
  find_program(OURDIN_OPENSSL openssl REQUIRED)
  execute_process(
    COMMAND sh -c "printf '%s%s' 3059301306072a8648ce3d020106082a8648ce3d030107034200 \"$1\" | tr a-f A-F | basenc --base16 -d | \"$2\" pkey -pubin -inform DER -pubcheck -noout"
            sh "${point}" "${OURDIN_OPENSSL}"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "OURDIN_UPDATE_KEYS: the key \"${id}\" is not a point on the P-256 curve\n${why}")
  endif()
endfunction()

function(ourdin_update_config)
  set(keys "${OURDIN_UPDATE_KEYS}")
  # A test build with no key of its own gets a throwaway one, made here and
  # kept in the build folder, for the tests to sign with.
  if(keys STREQUAL "" AND OURDIN_UPDATE_ALLOW_LOOPBACK_HTTP)
    find_program(OURDIN_OPENSSL openssl REQUIRED)
    set(key_file "${CMAKE_BINARY_DIR}/update-test-key.pem")
    if(NOT EXISTS "${key_file}")
      execute_process(COMMAND "${OURDIN_OPENSSL}" genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256
                              -out "${key_file}" RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
      if(failed)
        message(FATAL_ERROR "openssl could not make the test build's update key")
      endif()
    endif()
    execute_process(COMMAND sh -c "\"$1\" pkey -in \"$2\" -pubout -outform DER | tail -c 65 | od -An -tx1 -v | tr -d ' \\n'"
                            sh "${OURDIN_OPENSSL}" "${key_file}"
                    OUTPUT_VARIABLE point RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "openssl could not read the test build's update key")
    endif()
    set(keys "test=${point}")
    set(OURDIN_UPDATE_TEST_KEY "${key_file}" CACHE INTERNAL "")
  endif()
  list(LENGTH keys count)
  if(count GREATER 2)
    message(FATAL_ERROR "OURDIN_UPDATE_KEYS: at most two keys (the current one and its successor)")
  endif()
  set(entries "")
  foreach(key IN LISTS keys)
    if(NOT key MATCHES "^([A-Za-z0-9._-]+)=(04[0-9A-Fa-f]+)$")
      message(FATAL_ERROR "OURDIN_UPDATE_KEYS: \"${key}\" is not <id>=<hex point starting with 04>")
    endif()
    string(LENGTH "${CMAKE_MATCH_2}" digits)
    string(LENGTH "${CMAKE_MATCH_1}" id_length)
    if(NOT digits EQUAL 130 OR id_length GREATER 32)
      message(FATAL_ERROR "OURDIN_UPDATE_KEYS: \"${key}\": the id is 1 to 32 characters, the point 130 hex digits")
    endif()
    set(id "${CMAKE_MATCH_1}")
    set(point "${CMAKE_MATCH_2}")
    if(id IN_LIST ids)
      message(FATAL_ERROR "OURDIN_UPDATE_KEYS: the id \"${id}\" is given twice; each key needs its own id")
    endif()
    list(APPEND ids "${id}")
    ourdin_check_update_point("${id}" "${point}")
    string(APPEND entries "    UpdateKeyText{\"${id}\", \"${point}\"},\n")
  endforeach()
  if(count EQUAL 0 AND OURDIN_UPDATE_URL AND WIN32)
    message(WARNING "\n"
      "  *** OURDIN_UPDATE_KEYS is empty: this Windows program will NEVER update itself. ***\n"
      "  A release build gets the update keys' public points from the release's\n"
      "  signing place (README, \"Updates\"): -DOURDIN_UPDATE_KEYS=<id>=<130 hex digits>.\n")
  endif()
  if(OURDIN_UPDATE_URL AND NOT OURDIN_UPDATE_URL MATCHES "^https://[^/?#@]+/"
     AND NOT (OURDIN_UPDATE_ALLOW_LOOPBACK_HTTP AND OURDIN_UPDATE_URL MATCHES "^http://(127\\.0\\.0\\.1|localhost)(:[0-9]+)?/"))
    message(FATAL_ERROR "OURDIN_UPDATE_URL must be an https address; got \"${OURDIN_UPDATE_URL}\"")
  endif()
  set(OURDIN_UPDATE_KEY_COUNT ${count} PARENT_SCOPE)
  set(OURDIN_UPDATE_KEY_ENTRIES "${entries}" PARENT_SCOPE)
  if(OURDIN_UPDATE_ALLOW_LOOPBACK_HTTP)
    set(OURDIN_UPDATE_LOOPBACK_HTTP true PARENT_SCOPE)
  else()
    set(OURDIN_UPDATE_LOOPBACK_HTTP false PARENT_SCOPE)
  endif()
endfunction()
