#include "cadre/decimal.hpp"

#include <charconv>

namespace cadre {

std::string decimal(double value, int digits) {
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
  // Only a number too long for the buffer fails; none that a window writes is.
  if (error != std::errc{}) return "0";
  return std::string(text, end);
}

}  // namespace cadre
