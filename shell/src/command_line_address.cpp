/*
 * Copies an address byte by byte into a new string, swapping four characters for percent escapes.
 */
#include "command_line_address.hpp"

namespace ourdin {

std::string command_line_safe_address(std::string_view address) {
  std::string safe;
  safe.reserve(address.size());
  for (char c : address) {
    switch (c) {
      case ' ': safe += "%20"; break;
      case '\t': safe += "%09"; break;
      case '"': safe += "%22"; break;
      case '\\': safe += "%5C"; break;
      // '%' passes unchanged, so existing escapes are not encoded twice: "a%20 b" becomes
      // "a%20%20b".
      default: safe += c;
    }
  }
  return safe;
}

}  // namespace ourdin
