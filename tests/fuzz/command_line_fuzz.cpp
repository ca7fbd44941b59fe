// The Windows command-line builder against the splitter that children use:
// splitting what it writes gives back exactly the program and arguments; and
// an address made safe for rundll32 is written without quotes or escapes.
//
// The input is cut at NUL bytes: the program name, then the arguments.
// Bytes below 0x80 stand for themselves; the others for characters beyond
// ASCII, so that space, tab, '"' and '\' meet both.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cadre/utf.hpp"
#include "cadre/win_cmdline.hpp"
#include "command_line_address.hpp"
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

  // The whole input as an address for rundll32, which reads the rest of its
  // line raw: once made safe, it goes there exactly as it is. (An address
  // is never empty: it starts with a scheme.)
  const std::string address(reinterpret_cast<const char*>(data), size);
  const std::optional<std::u16string> safe = cadre::utf8_to_utf16(ourdin::command_line_safe_address(address));
  if (!address.empty() && safe && safe->find(u'\0') == std::u16string::npos) {
    const std::u16string verb = u"url.dll,FileProtocolHandler";
    const std::u16string opener = cadre::windows_command_line(u"rundll32", std::vector<std::u16string>{verb, *safe});
    FUZZ_CHECK(opener == u"\"rundll32\" " + verb + u" " + *safe, "the address goes on the line unquoted");
  }
  return 0;
}
