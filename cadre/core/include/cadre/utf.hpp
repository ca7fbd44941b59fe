#pragma once
// Strict conversions between UTF-8 and UTF-16.
#include <optional>
#include <string>
#include <string_view>

namespace cadre {

// Well-formed UTF-8: no overlong forms, no encoded surrogates, nothing past
// U+10FFFF, no truncated sequence.
bool is_well_formed_utf8(std::string_view text);

// Nothing when the input is not well-formed UTF-8 (overlong forms, encoded
// surrogates, code points above U+10FFFF, truncated sequences).
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

// Nothing when the input holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace cadre
