#pragma once
// Addresses on rundll32's command line.
#include <string>
#include <string_view>

namespace ourdin {

// The address as it goes on rundll32's command line. rundll32 hands
// FileProtocolHandler the raw rest of its command line, not a split
// argument, so quotes or escapes around or inside the address would reach
// the handler as part of it. The characters that would call for them (space,
// tab, '"' and '\') are percent-encoded instead, and nothing else changes.
std::string command_line_safe_address(std::string_view address);

}  // namespace ourdin
