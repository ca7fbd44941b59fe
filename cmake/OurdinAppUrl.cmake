# Validates the online application's address and derives from it the host
# and the reverse-domain identifier that names the per-user folders.
function(ourdin_parse_app_url url)
  if(NOT url MATCHES "^(https?)://([^/?#@]+)(/[^?#]*)$")
    message(FATAL_ERROR
      "OURDIN_APP_URL must be an http:// or https:// address with a path ending in \"/app/\" "
      "(no query, fragment or user info); got \"${url}\"")
  endif()
  set(scheme "${CMAKE_MATCH_1}")
  set(authority "${CMAKE_MATCH_2}")
  set(path "${CMAKE_MATCH_3}")
  # The address is written into the launcher page's script and markup: keep
  # its path to characters that need no escaping there.
  if(NOT path MATCHES "^[A-Za-z0-9._~%!$&()*+,;=:@/-]*$")
    message(FATAL_ERROR "OURDIN_APP_URL has characters its path may not hold (quotes, \\, <, >, spaces); got \"${url}\"")
  endif()
  if(NOT path MATCHES "/app/$")
    message(FATAL_ERROR "OURDIN_APP_URL must end in \"/app/\"; got \"${url}\"")
  endif()
  # Host without the port.
  if(authority MATCHES "^\\[")
    message(FATAL_ERROR "OURDIN_APP_URL: IPv6 hosts are not supported; got \"${url}\"")
  endif()
  string(REGEX REPLACE ":[0-9]*$" "" host "${authority}")
  string(TOLOWER "${host}" host)
  if(host STREQUAL "" OR NOT host MATCHES "^[a-z0-9.-]+$" OR host MATCHES "^\\.|\\.$|\\.\\.")
    message(FATAL_ERROR "OURDIN_APP_URL has an invalid host \"${host}\"")
  endif()
  # Identifier: the host's labels in reverse order, then "app".
  string(REPLACE "." ";" labels "${host}")
  list(REVERSE labels)
  list(APPEND labels "app")
  list(JOIN labels "." identifier)
  string(TOLOWER "${scheme}://${authority}" origin)
  set(OURDIN_APP_ORIGIN "${origin}" PARENT_SCOPE)
  set(OURDIN_APP_HOST "${host}" PARENT_SCOPE)
  set(OURDIN_IDENTIFIER "${identifier}" PARENT_SCOPE)
  message(STATUS "Ourdin online application: ${url} (identifier ${identifier})")
endfunction()
