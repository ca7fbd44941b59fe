#pragma once
// UTF-8 checks, and strict conversions between UTF-8 and UTF-16.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cadre {

// The UTF-8 sequence that starts at text[at] (at < text.size()): its length
// when it is well-formed; otherwise the length of its maximal subpart (at
// least 1), the bytes one U+FFFD replaces in the Encoding Standard's decoder.
struct Utf8Sequence {
  std::size_t length = 1;
  bool well_formed = false;
};
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t at);

// Well-formed UTF-8: no overlong forms, no encoded surrogates, nothing past
// U+10FFFF, no truncated sequence.
bool is_well_formed_utf8(std::string_view text);

// Nothing when the input is not well-formed UTF-8 (overlong forms, encoded
// surrogates, code points above U+10FFFF, truncated sequences).
std::optional<std::u16string> utf8_to_utf16(std::string_view text);

// Nothing when the input holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::u16string_view text);

}  // namespace cadre
