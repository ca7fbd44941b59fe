#pragma once
// A splitter of Windows command lines after CommandLineToArgvW's rules, the
// oracle for the command-line builder's tests.
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// argv[0] is everything up to the next double quote when the line starts with
// one, else up to the first space or tab (no escapes in the program name).
// For the other arguments, spaces and tabs outside quotes separate; 2n
// backslashes before a double quote give n backslashes and the quote opens or
// closes quoting; 2n+1 give n backslashes and a literal quote; backslashes
// before anything else are literal. A quote right after the one that closed
// quoting is a literal quote, and quoting stays closed: "" inside quotes
// gives a quote and ends them (the rule of CommandLineToArgvW, not the later
// C runtime's, which goes on quoting).
std::vector<std::u16string> command_line_to_argv(std::u16string_view line);

}  // namespace test_support
