#pragma once
#include <string>

namespace cadre::win32 {

// The full path of this process's executable; empty if Windows cannot say.
std::wstring running_program_path();

}  // namespace cadre::win32
