# The apt source the Debian package adds for Ourdin's own signed repository,
# so that the package manager brings new versions. Included by the build (to
# refuse a bad configuration early) and by cpack (OurdinAptSourceCPack.cmake),
# which writes the files: an apt source belongs to the package, not to every
# `cmake --install`.

# The distribution and component scripts/apt-repository.sh publishes.
set(OURDIN_APT_SUITE "stable")
set(OURDIN_APT_COMPONENT "main")

# Checks an address and public key given together (or neither) and sets, in
# the caller's scope, `<out>_ENABLED` and, when enabled, `<out>_KEYRING`: the
# key's installed path, .asc for an armored key and .gpg for a binary one, as
# apt tells them apart.
function(ourdin_check_apt_source url key identifier out)
  if(url STREQUAL "" AND key STREQUAL "")
    set(${out}_ENABLED FALSE PARENT_SCOPE)
    return()
  endif()
  if(url STREQUAL "" OR key STREQUAL "")
    message(FATAL_ERROR
      "OURDIN_APT_REPOSITORY_URL and OURDIN_APT_REPOSITORY_KEY go together: give both "
      "(the package then adds the repository as an apt source) or neither; got \"${url}\" and \"${key}\"")
  endif()
  # The address is written into a deb822 file: no white space, which would
  # end the field or start another one.
  if(NOT url MATCHES "^https?://[^/?#@ \t\r\n]+(/[^ \t\r\n]*)?$")
    message(FATAL_ERROR
      "OURDIN_APT_REPOSITORY_URL must be an http:// or https:// address without spaces "
      "or user info; got \"${url}\"")
  endif()
  if(NOT IS_ABSOLUTE "${key}" OR NOT EXISTS "${key}" OR IS_DIRECTORY "${key}")
    message(FATAL_ERROR "OURDIN_APT_REPOSITORY_KEY must be the absolute path of a file; got \"${key}\"")
  endif()
  # Armored or binary OpenPGP public key. A secret key would ship its secret
  # to every user: refused outright.
  file(READ "${key}" head LIMIT 40 HEX)
  string(HEX "-----BEGIN PGP PUBLIC KEY BLOCK-----" armored_public)
  string(HEX "-----BEGIN PGP PRIVATE KEY BLOCK-----" armored_secret)
  string(SUBSTRING "${head}" 0 2 first)
  if(head MATCHES "^${armored_public}")
    set(extension asc)
  elseif(head MATCHES "^${armored_secret}" OR first MATCHES "^(94|95|96|97|c5)$")
    message(FATAL_ERROR
      "OURDIN_APT_REPOSITORY_KEY is a secret key (\"${key}\"): give the public key only, "
      "e.g. `gpg --export KEY > key.gpg`")
  # The first packet is a public key: old format, tag 6 (0x98 to 0x9b), or
  # new format (0xc6).
  elseif(first MATCHES "^(98|99|9a|9b|c6)$")
    set(extension gpg)
  else()
    message(FATAL_ERROR
      "OURDIN_APT_REPOSITORY_KEY is not an OpenPGP public key, armored or binary: \"${key}\"")
  endif()
  set(${out}_ENABLED TRUE PARENT_SCOPE)
  set(${out}_KEYRING "/usr/share/keyrings/${identifier}.${extension}" PARENT_SCOPE)
endfunction()

# Sets `out` in the caller's scope to the OpenPGP public key(s) of `key`
# (armored or binary) as one armored block, read and written again by gpg in
# a keyring of its own under `workdir`, which is made afresh and removed.
# Only public key material comes out, every key the file holds (a file with
# the current and the next key ships both). The same export, binary, is
# written to `workdir`/public.gpg: the package installs gpg's output, never
# the file it was given (which may carry more than public keys).
function(ourdin_armored_public_key key workdir out)
  find_program(OURDIN_GPG gpg)
  if(NOT OURDIN_GPG)
    message(FATAL_ERROR
      "gpg is needed to write the repository's key into the apt source (apt-get install gnupg)")
  endif()
  set(home "${workdir}/gnupg")
  file(REMOVE_RECURSE "${home}")
  file(MAKE_DIRECTORY "${home}")
  file(CHMOD "${home}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  # No agent: a public key needs none, and a secret one then fails to import.
  set(gpg "${OURDIN_GPG}" --batch --no-autostart --no-tty --homedir "${home}")
  execute_process(COMMAND ${gpg} --status-fd 1 --import "${key}"
                  RESULT_VARIABLE import_failed OUTPUT_VARIABLE status ERROR_VARIABLE errors)
  execute_process(COMMAND ${gpg} --armor --export
                  RESULT_VARIABLE export_failed OUTPUT_VARIABLE armored ERROR_VARIABLE export_errors)
  file(REMOVE "${workdir}/public.gpg")
  execute_process(COMMAND ${gpg} --export --output "${workdir}/public.gpg"
                  RESULT_VARIABLE binary_failed ERROR_VARIABLE binary_errors)
  if(binary_failed OR NOT EXISTS "${workdir}/public.gpg")
    message(FATAL_ERROR "gpg could not export the key of \"${key}\":\n${binary_errors}")
  endif()
  file(REMOVE_RECURSE "${home}")
  # IMPORT_RES: count, no_user_id, imported, 0, unchanged, uids, subkeys,
  # signatures, revocations, secret keys read, ..., not imported, v3 keys.
  set(counts "")
  if(status MATCHES "\\[GNUPG:\\] IMPORT_RES ([0-9 ]+)")
    string(REPLACE " " ";" counts "${CMAKE_MATCH_1}")
  endif()
  list(LENGTH counts count_length)
  if(count_length GREATER_EQUAL 14)
    list(GET counts 9 secret_read)
    if(secret_read GREATER 0)
      message(FATAL_ERROR
        "OURDIN_APT_REPOSITORY_KEY holds a secret key (\"${key}\"): give the public key only, "
        "e.g. `gpg --export KEY > key.gpg`")
    endif()
    list(GET counts 1 without_user_id)
    list(GET counts 2 imported)
    list(GET counts 13 not_imported)
  endif()
  # Every key of the file, or the apt source would trust fewer than given.
  if(import_failed OR NOT count_length GREATER_EQUAL 14 OR imported LESS 1
     OR without_user_id GREATER 0 OR not_imported GREATER 0)
    message(FATAL_ERROR
      "gpg could not read every public key of OURDIN_APT_REPOSITORY_KEY (\"${key}\"):\n${errors}")
  endif()
  string(REPLACE "\r" "" armored "${armored}")
  string(STRIP "${armored}" armored)
  if(export_failed OR NOT armored MATCHES "^-----BEGIN PGP PUBLIC KEY BLOCK-----\n.*\n-----END PGP PUBLIC KEY BLOCK-----$")
    message(FATAL_ERROR "gpg could not export the key of \"${key}\" armored:\n${export_errors}")
  endif()
  set(${out} "${armored}" PARENT_SCOPE)
endfunction()

# The apt preferences that keep the repository to `package`: apt installs
# nothing else from the repository's host, whatever its index lists (the
# host is the address's, which the index cannot change, unlike its Origin).
function(ourdin_apt_preferences_text url package out)
  if(NOT url MATCHES "^[a-z]+://([^/:@]+)")
    message(FATAL_ERROR "no host in the apt repository's address \"${url}\"")
  endif()
  set(${out}
"# Only ${package} comes from its own package repository: apt takes no other
# package from that address.
Package: *
Pin: origin \"${CMAKE_MATCH_1}\"
Pin-Priority: -1

Package: ${package}
Pin: origin \"${CMAKE_MATCH_1}\"
Pin-Priority: 500
" PARENT_SCOPE)
endfunction()

# The deb822 apt source pointing at the repository, checked by the armored
# key `armored_key` only. The key is in the file itself, not in a file beside
# it: the source is a conffile, which `apt remove` keeps (until purge) while
# it removes the package's other files, and a source whose key is gone makes
# every `apt update` fail.
function(ourdin_apt_source_text url armored_key out)
  # A multi-line field: every line indented by one space, an empty one as
  # " .".
  string(REPLACE "\n" "\n " signed_by "\n${armored_key}")
  while(signed_by MATCHES "\n \n")
    string(REPLACE "\n \n" "\n .\n" signed_by "${signed_by}")
  endwhile()
  set(${out}
"# Ourdin's package repository, added by the ourdin package so that the
# package manager brings new versions of the program.
# To turn it off, add the line \"Enabled: no\".
Types: deb
URIs: ${url}
Suites: ${OURDIN_APT_SUITE}
Components: ${OURDIN_APT_COMPONENT}
Signed-By:${signed_by}
" PARENT_SCOPE)
endfunction()
