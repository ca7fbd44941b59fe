#pragma once
#include <string_view>

namespace cadre {

// Writes "<text>: <error>" (just <text> when error is empty) and a line end
// to standard error, flushes it, and ends the process at once, abnormally:
// no exit handlers, no clean-up, no dialog.
[[noreturn]] void fatal(std::string_view text, std::string_view error);

}  // namespace cadre
