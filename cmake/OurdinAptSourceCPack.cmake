# Read by cpack for each package it makes. With a repository address and its
# public key (the build's OURDIN_APT_REPOSITORY_URL and _KEY, or the same
# CPACK_OURDIN_APT_REPOSITORY_URL and _KEY given to `cpack -D`), the Debian
# package gets the apt source and the key; without them, neither.
if(CPACK_GENERATOR STREQUAL "DEB")
  include("${CMAKE_CURRENT_LIST_DIR}/OurdinAptSource.cmake")
  ourdin_check_apt_source("${CPACK_OURDIN_APT_REPOSITORY_URL}" "${CPACK_OURDIN_APT_REPOSITORY_KEY}"
                          "${CPACK_OURDIN_IDENTIFIER}" apt)
  if(apt_ENABLED)
    set(CPACK_OURDIN_APT_KEYRING "${apt_KEYRING}")
    list(APPEND CPACK_INSTALL_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/OurdinAptSourceInstall.cmake")
    # A conffile: dpkg keeps an administrator's change to it, "Enabled: no"
    # included, across upgrades.
    set(control "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/ourdin-apt-source")
    file(WRITE "${control}/conffiles" "/etc/apt/sources.list.d/${CPACK_OURDIN_IDENTIFIER}.sources\n")
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${control}/conffiles")
  endif()
endif()
