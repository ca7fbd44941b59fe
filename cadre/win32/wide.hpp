#pragma once
// Text conversions at the Win32 boundary (wchar_t is UTF-16 there).
#include <optional>
#include <string>
#include <string_view>

#include "cadre/utf.hpp"

namespace cadre::win32 {

inline std::optional<std::wstring> to_wide(std::string_view utf8) {
  std::optional<std::u16string> utf16 = utf8_to_utf16(utf8);
  if (!utf16) return std::nullopt;
  return std::wstring(utf16->begin(), utf16->end());
}

inline std::u16string to_u16(std::wstring_view wide) {
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace cadre::win32
