#pragma once
// The command line of a Windows process, built so that the child's argument
// splitting (CommandLineToArgvW, the Microsoft C runtime) gives back exactly
// `program` and `args`. Portable, so that it is tested on every platform.
#include <span>
#include <string>
#include <string_view>

namespace cadre {

// The program name is always put in double quotes; it must not itself hold a
// double quote (Windows file names cannot). An argument is quoted when it
// holds a space or a tab, or is empty; a double quote inside is written \"
// with the backslashes before it doubled, and a quoted argument's trailing
// backslashes are doubled. Everything else is copied unchanged: no shell
// ever reads this line.
std::u16string windows_command_line(std::u16string_view program, std::span<const std::u16string> args);

}  // namespace cadre
