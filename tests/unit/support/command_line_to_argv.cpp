#include "support/command_line_to_argv.hpp"

namespace test_support {
namespace {
bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

std::vector<std::u16string> command_line_to_argv(std::u16string_view line) {
  std::vector<std::u16string> argv;
  std::size_t i = 0;
  if (!line.empty() && line[0] == u'"') {
    std::size_t close = line.find(u'"', 1);
    argv.emplace_back(line.substr(1, close == std::u16string_view::npos ? close : close - 1));
    i = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (i < line.size() && !is_blank(line[i])) ++i;
    argv.emplace_back(line.substr(0, i));
  }

  while (true) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return argv;
    std::u16string arg;
    bool in_quotes = false;
    while (i < line.size() && (in_quotes || !is_blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == u'"') {
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg += u'"';
        } else if (in_quotes && i + 1 < line.size() && line[i + 1] == u'"') {
          arg += u'"';
          ++i;
        } else {
          in_quotes = !in_quotes;
        }
        ++i;
      } else {
        arg.append(backslashes, u'\\');
        if (i < line.size() && (in_quotes || !is_blank(line[i]))) arg += line[i++];
      }
    }
    argv.push_back(std::move(arg));
  }
}

}  // namespace test_support
