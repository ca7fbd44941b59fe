# Read by cpack for each package it makes. With a repository address and its
# public key (the build's OURDIN_APT_REPOSITORY_URL and _KEY, or the same
# CPACK_OURDIN_APT_REPOSITORY_URL and _KEY given to `cpack -D`), the Debian
# package gets the apt source (the key written into it) and a copy of the key;
# without them, neither.
if(CPACK_GENERATOR STREQUAL "DEB")
  include("${CMAKE_CURRENT_LIST_DIR}/OurdinAptSource.cmake")
  ourdin_check_apt_source("${CPACK_OURDIN_APT_REPOSITORY_URL}" "${CPACK_OURDIN_APT_REPOSITORY_KEY}"
                          "${CPACK_OURDIN_IDENTIFIER}" apt)
  if(apt_ENABLED)
    set(CPACK_OURDIN_APT_KEYRING "${apt_KEYRING}")
    set(control "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/ourdin-apt-source")
    ourdin_armored_public_key("${CPACK_OURDIN_APT_REPOSITORY_KEY}" "${control}" CPACK_OURDIN_APT_ARMORED_KEY)
    set(CPACK_OURDIN_APT_EXPORTED_KEY "${control}/public.gpg")
    list(APPEND CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/OurdinAptSourceInstall.cmake")
    # A conffile: dpkg keeps an administrator's change to it, "Enabled: no"
    # included, across upgrades, and after `apt remove` until purge.
    # The preferences stay with it, or a removed package would leave the
    # repository trusted for every package.
    file(WRITE "${control}/conffiles" "/etc/apt/sources.list.d/${CPACK_OURDIN_IDENTIFIER}.sources\n"
                                      "/etc/apt/preferences.d/${CPACK_OURDIN_IDENTIFIER}.pref\n")
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${control}/conffiles")
  endif()
endif()
