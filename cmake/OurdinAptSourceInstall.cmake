# Run by cpack while it fills the Debian package's tree (see
# OurdinAptSourceCPack.cmake): the apt source, which holds the repository's
# key, and a copy of that key.
include("${CMAKE_CURRENT_LIST_DIR}/OurdinAptSource.cmake")
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(root STREQUAL "" OR root STREQUAL "/")
  message(FATAL_ERROR "cpack gave no package tree to write the apt source into")
endif()
set(source "${root}/etc/apt/sources.list.d/${CPACK_OURDIN_IDENTIFIER}.sources")
set(keyring "${root}${CPACK_OURDIN_APT_KEYRING}")
ourdin_apt_source_text("${CPACK_OURDIN_APT_REPOSITORY_URL}" "${CPACK_OURDIN_APT_ARMORED_KEY}" text)
file(WRITE "${source}" "${text}")
set(preferences "${root}/etc/apt/preferences.d/${CPACK_OURDIN_IDENTIFIER}.pref")
ourdin_apt_preferences_text("${CPACK_OURDIN_APT_REPOSITORY_URL}" "${CPACK_PACKAGE_NAME}" text)
file(WRITE "${preferences}" "${text}")
file(CHMOD "${preferences}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The key as given, where Debian keeps repository keys, for administrators
# who write a source of their own or mirror the repository. The package's
# source above does not read it: this file goes with `apt remove`.
get_filename_component(keyring_dir "${keyring}" DIRECTORY)
file(MAKE_DIRECTORY "${keyring_dir}")
# gpg's export of the key, in the form the file's name tells apt.
if(keyring MATCHES "\\.asc$")
  file(WRITE "${keyring}" "${CPACK_OURDIN_APT_ARMORED_KEY}\n")
else()
  file(COPY_FILE "${CPACK_OURDIN_APT_EXPORTED_KEY}" "${keyring}")
endif()
file(CHMOD "${source}" "${keyring}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Packages of the Debian archive leave apt sources to the administrator;
# Ourdin is published outside it, and adding its own repository is the point.
# The source is a conffile the administrator can turn off or delete.
set(overrides "${root}/usr/share/lintian/overrides/ourdin")
file(WRITE "${overrides}"
"# Distributed outside Debian: the package adds its own signed repository, as a
# conffile the administrator can turn off (\"Enabled: no\") or delete.
ourdin: package-installs-apt-sources [etc/apt/sources.list.d/${CPACK_OURDIN_IDENTIFIER}.sources]
# The pin that goes with it, also a conffile: it lowers everything else that
# repository might carry below the archive's own packages, so that it can
# only ever give Ourdin.
ourdin: package-installs-apt-preferences [etc/apt/preferences.d/${CPACK_OURDIN_IDENTIFIER}.pref]
")
file(CHMOD "${overrides}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
