/*
 * Splits a Windows-style command line into arguments. The first is the program name, where
 * backslashes have no special meaning; the rest go through a small quoting state machine that
 * resolves runs of backslashes before quotes.
 */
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
    // With no closing quote the name runs to the end of the line.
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
    // Outside quotes; inside; or just after a quote that closed them, where
    // one more quote is a literal one and leaves them closed.
    enum class Quoting { outside, inside, just_closed } quoting = Quoting::outside;
    while (i < line.size() && (quoting == Quoting::inside || !is_blank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == u'\\') {
        ++backslashes;
        ++i;
      }
      if (backslashes > 0 && quoting == Quoting::just_closed) quoting = Quoting::outside;
      if (i < line.size() && line[i] == u'"') {
        // Before a quote, backslashes count in pairs: three give one backslash and a literal
        // quote, two give one backslash and a quote that switches the state.
        arg.append(backslashes / 2, u'\\');
        if (backslashes % 2 == 1) {
          arg += u'"';
        } else if (quoting == Quoting::outside) {
          quoting = Quoting::inside;
        } else if (quoting == Quoting::inside) {
          quoting = Quoting::just_closed;
        } else {
          // For "a""b c" this yields a"b and then c, as the blank now lies outside quotes.
          arg += u'"';
          quoting = Quoting::outside;
        }
        ++i;
      } else {
        arg.append(backslashes, u'\\');
        if (quoting == Quoting::just_closed) quoting = Quoting::outside;
        // Checked again because the backslashes may have led to a blank or the end.
        if (i < line.size() && (quoting == Quoting::inside || !is_blank(line[i]))) arg += line[i++];
      }
    }
    argv.push_back(std::move(arg));
  }
}

}  // namespace test_support
