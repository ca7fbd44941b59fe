/*
 * Checks that windows_command_line writes a line which splits back into the program and arguments
 * it was given. The judge is command_line_to_argv, a splitter from the test support code, so the
 * first test pins that splitter to known results before the others rely on it. The second test
 * fixes the exact text for chosen arguments, and the third tries random ones, where only the round
 * trip can be checked.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cadre/utf.hpp"
#include "cadre/win_cmdline.hpp"
#include "support/command_line_to_argv.hpp"

namespace {

using test_support::command_line_to_argv;
using Argv = std::vector<std::u16string>;

// Makes UTF-16 printable in failure messages, and still gives a text when it is malformed.
std::string readable(std::u16string_view text) {
  auto utf8 = cadre::utf16_to_utf8(text);
  return utf8 ? *utf8 : "<not UTF-16>";
}

// The oracle itself, on the examples that Microsoft documents for the C
// runtime's and CommandLineToArgvW's splitting, and on runs of quotes, where
// CommandLineToArgvW and the C runtime differ.
TEST(CommandLineToArgv, FollowsTheDocumentedExamples) {
  // Backslashes count only before a quote, where each pair yields one. Three before a quote give
  // one backslash and a literal quote; four give two and a quote that opens or closes.
  const std::pair<std::u16string, Argv> cases[] = {
      {uR"(p "a b c" d e)", {u"p", u"a b c", u"d", u"e"}},
      {uR"(p "ab\"c" "\\" d)", {u"p", u"ab\"c", u"\\", u"d"}},
      {uR"(p a\\\b d"e f"g h)", {u"p", uR"(a\\\b)", u"de fg", u"h"}},
      {uR"(p a\\\"b c d)", {u"p", uR"(a\"b)", u"c", u"d"}},
      {uR"(p a\\\\"b c" d e)", {u"p", uR"(a\\b c)", u"d", u"e"}},
      // After "" inside quotes, quoting is over; """ outside is a quote.
      {uR"(p "a""b" c)", {u"p", u"a\"b c"}},
      {u"\"p\" \"\"\"\t\\", {u"p", u"\"", u"\\"}},
      {uR"(p """a b)", {u"p", u"\"a", u"b"}},
      {uR"(p """"a b)", {u"p", u"\"a b"}},
      {uR"(p "a\\"" b)", {u"p", uR"(a\")", u"b"}},
      {uR"(p "a\"" b)", {u"p", u"a\"", u"b"}},
      {uR"("C:\Program Files\x.exe" y)", {uR"(C:\Program Files\x.exe)", u"y"}},
      {u"p\t a  \t", {u"p", u"a"}},
      {u" a", {u"", u"a"}},
  };
  for (const auto& [line, expected] : cases) {
    EXPECT_EQ(command_line_to_argv(line), expected) << readable(line);
  }
}

TEST(WindowsCommandLine, QuotesAndEscapesOnlyWhatSplittingNeeds) {
  const std::u16string verb = u"url.dll,FileProtocolHandler";
  // Spaces, tabs and emptiness call for quotes; a newline does not split. One backslash before a
  // quote becomes three: doubled, plus one for the quote. A final backslash is doubled only if a
  // closing quote follows it.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {u"https://example.com/a?b=c&d=%20", u"https://example.com/a?b=c&d=%20"},
      {u"tel:+33 0 00 00 00 00", u"\"tel:+33 0 00 00 00 00\""},
      {u"mailto:a b@c.d", u"\"mailto:a b@c.d\""},
      {u"a\"b", uR"(a\"b)"},
      {u"a b\"c", uR"("a b\"c")"},
      {uR"(a\"b)", uR"(a\\\"b)"},
      {uR"(a\\"b)", uR"(a\\\\\"b)"},
      {uR"(a\b\\c)", uR"(a\b\\c)"},
      {uR"(a\)", uR"(a\)"},
      {uR"(a b\)", uR"("a b\\")"},
      {uR"(a b\\)", uR"("a b\\\\")"},
      {u"&<>%^|;$(x)`", u"&<>%^|;$(x)`"},
      {u"a\tb", u"\"a\tb\""},
      {u"é€😀", u"é€😀"},
      {u"a\nb", u"a\nb"},
      {u"", u"\"\""},
  };
  for (const auto& [address, written] : cases) {
    Argv args{verb, address};
    std::u16string line = cadre::windows_command_line(u"rundll32", args);
    // The program is quoted even when it has no space.
    EXPECT_EQ(line, u"\"rundll32\" url.dll,FileProtocolHandler " + written) << readable(address);
    EXPECT_EQ(command_line_to_argv(line), (Argv{u"rundll32", verb, address})) << readable(address);
  }
  EXPECT_EQ(cadre::windows_command_line(u"rundll32", Argv{}), u"\"rundll32\"");
}

TEST(WindowsCommandLine, SplitsBackIntoTheSameArguments) {
  const std::u16string alphabet = u"\"\\ \t&<>%^|,a:/é€";
  const std::u16string emoji = u"😀";
  // The fixed seed repeats the same cases on each run with the same standard library. below(n)
  // needs n above 0, since n - 1 would wrap.
  std::mt19937 random(20261213);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  auto random_text = [&] {
    std::u16string text;
    for (std::size_t length = below(12); length > 0; --length) {
      std::size_t pick = below(alphabet.size() + 1);
      // One index past the alphabet stands for the emoji, which is two UTF-16 units and must be
      // added whole.
      if (pick == alphabet.size()) {
        text += emoji;
      } else {
        text += alphabet[pick];
      }
    }
    return text;
  };
  // Backslashes in the program's name are literal when split, so the last one tests that its final
  // backslash is not doubled.
  const std::u16string programs[] = {u"rundll32", uR"(C:\Program Files\x y\z.exe)", u"a\\"};
  for (int round = 0; round < 20000; ++round) {
    Argv args(below(5));
    for (auto& arg : args) arg = random_text();
    const std::u16string& program = programs[below(std::size(programs))];
    std::u16string line = cadre::windows_command_line(program, args);
    Argv expected{program};
    expected.insert(expected.end(), args.begin(), args.end());
    Argv split = command_line_to_argv(line);
    ASSERT_EQ(split, expected) << readable(line);
  }
}

}  // namespace
