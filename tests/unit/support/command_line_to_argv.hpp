#pragma once
// A splitter of Windows command lines after the documented CommandLineToArgvW
// rules, the oracle for the command-line builder's tests.
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// argv[0] is everything up to the next double quote when the line starts with
// one, else up to the first space or tab (no escapes in the program name).
// For the other arguments, spaces and tabs outside quotes separate; 2n
// backslashes before a double quote give n backslashes and the quote opens or
// closes quoting; 2n+1 give n backslashes and a literal quote; backslashes
// before anything else are literal; "" inside quotes gives a literal quote
// and quoting goes on.
std::vector<std::u16string> command_line_to_argv(std::u16string_view line);

}  // namespace test_support
