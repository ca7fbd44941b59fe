/*
 * Joins a program and its arguments into one Windows command line, quoted so that the usual
 * splitting rules give the arguments back.
 */
#include "cadre/win_cmdline.hpp"

namespace cadre {
namespace {

void append_argument(std::u16string& line, std::u16string_view arg) {
  // An empty argument is quoted too, or it would vanish when split again.
  bool quoted = arg.empty() || arg.find_first_of(u" \t") != std::u16string_view::npos;
  if (quoted) line += u'"';
  std::size_t backslashes = 0;
  for (char16_t c : arg) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Doubles the backslashes before a quote and adds one to escape it: one becomes three.
      line.append(2 * backslashes + 1, u'\\');
    } else {
      line.append(backslashes, u'\\');
    }
    backslashes = 0;
    line += c;
  }
  // Doubled before the closing quote, or the last would escape it.
  line.append(quoted ? 2 * backslashes : backslashes, u'\\');
  if (quoted) line += u'"';
}

}  // namespace

std::u16string windows_command_line(std::u16string_view program, std::span<const std::u16string> args) {
  std::u16string line = u"\"";
  line += program;
  line += u'"';
  for (const auto& arg : args) {
    line += u' ';
    append_argument(line, arg);
  }
  return line;
}

}  // namespace cadre
