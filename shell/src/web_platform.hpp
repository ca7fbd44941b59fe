#pragma once
// What Ourdin's window offers the online application beyond plain pages:
// questions about permissions in French, room to keep its projects and 3D
// assets offline, and its spelling checked in French.
#include <string>
#include <vector>

#include "cadre/app.hpp"
#include "cadre/permissions.hpp"

namespace ourdin {

cadre::PermissionTexts permission_texts();

// A quota of half the disk for one origin (the engine reports 8 GB on a
// common disk; Chromium reports about 10), the storage and origin-private
// file system APIs, and persistence for the online application.
cadre::WebStorage web_storage();

// French, the language the application is written and used in, whose
// spelling is checked whatever the desktop's language.
std::vector<std::string> spelling_languages();

}  // namespace ourdin
