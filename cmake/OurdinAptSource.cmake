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

# The deb822 apt source pointing at the repository, checked by the key at
# `keyring` only.
function(ourdin_apt_source_text url keyring out)
  set(${out}
"# Ourdin's package repository, added by the ourdin package so that the
# package manager brings new versions of the program.
# To turn it off, add the line \"Enabled: no\".
Types: deb
URIs: ${url}
Suites: ${OURDIN_APT_SUITE}
Components: ${OURDIN_APT_COMPONENT}
Signed-By: ${keyring}
" PARENT_SCOPE)
endfunction()
