// The Windows command-line builder against the splitter that children use:
// splitting what it writes gives back exactly the program and arguments.
//
// The input is cut at NUL bytes: the program name, then the arguments.
// Bytes below 0x80 stand for themselves; the others for characters beyond
// ASCII, so that space, tab, '"' and '\' meet both.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cadre/win_cmdline.hpp"
#include "fuzz_check.hpp"
#include "support/command_line_to_argv.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::u16string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.emplace_back();
    } else {
      parts.back() += static_cast<char16_t>(data[i] < 0x80 ? data[i] : 0x100 + data[i]);
    }
  }
  const std::u16string program = parts.front();
  // Windows file names hold no double quote.
  if (program.find(u'"') != std::u16string::npos) return 0;
  const std::vector<std::u16string> args(parts.begin() + 1, parts.end());

  const std::u16string line = cadre::windows_command_line(program, args);
  FUZZ_CHECK(test_support::command_line_to_argv(line) == parts, "the line splits back into its arguments");
  return 0;
}
