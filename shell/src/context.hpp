#pragma once
#include "cadre/context.hpp"

namespace ourdin {

// The application context: configuration, package information, access
// table, embedded launcher files and icons. Built once, at start.
cadre::Context build_context();

}  // namespace ourdin
