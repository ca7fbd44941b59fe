/*
 * Checks which addresses are handed to a program outside the application, how they are spelled on
 * a Windows command line, how quickly they may go out, and how the two navigation handlers route
 * them. Most tests that start something put a Recorder in place of the spawner and the clock, call
 * open_external or a handler, and compare the recorded calls with what opened() builds for the
 * platform. The replacements outlast a single call, so the Recorder has to be alive before the
 * first address goes out. Outside Windows, a last test lets the real spawner start a fake
 * xdg-open.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cadre/url.hpp"
#include "cadre/utf.hpp"
#include "cadre/win_cmdline.hpp"
#include "navigation.hpp"
#include "command_line_address.hpp"
#include "open_external.hpp"
#include "support/fake_program.hpp"

namespace {

using Args = std::vector<std::string>;

TEST(OpenExternal, AcceptsExactlyFourPrefixes) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/", true}, {"http://example.com/", true}, {"mailto:a@b.c", true},
      {"tel:+33 0 00 00 00 00", true}, {"tel:", true}, {"mailto:", true}, {"http://", true},
      {"https://", true},
      {"tel", false}, {"mailto", false}, {"", false}, {"http:/x", false}, {"https:x", false},
      {"HTTPS://X", false}, {"Mailto:x", false}, {"TEL:1", false}, {" https://x", false},
      {"\thttps://x", false}, {"telx:1", false}, {"ftp://x/", false}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"data:text/html,x", false}, {"blob:https://x/1", false},
      {"about:blank", false}, {"sms:+33", false}, {"callto:x", false},
  };
  for (const auto& [address, accepted] : cases) EXPECT_EQ(ourdin::accepts_external(address), accepted) << address;
}

// rundll32 passes the rest of its command line on as it is: the address
// must go there needing neither quotes nor escapes.
TEST(OpenExternal, AddressesGoOnTheCommandLineUnquoted) {
  // Spaces, tabs, double quotes and backslashes become percent escapes. An existing percent sign
  // stays as it is, so an address that is already escaped comes out the same: "%25" does not turn
  // into "%2525". Letters outside ASCII and signs such as & and | pass unchanged too.
  const std::pair<std::string, std::string> cases[] = {
      {"tel:+33 1 23", "tel:+33%201%2023"},
      {"mailto:a\"b@x.y", "mailto:a%22b@x.y"},
      {"https://x.example/a\\b?c=\\\"", "https://x.example/a%5Cb?c=%5C%22"},
      {"mailto:x?body=a\tb", "mailto:x?body=a%09b"},
      {"https://x.example/100%25?q=%22a%20b%22&r=%5C", "https://x.example/100%25?q=%22a%20b%22&r=%5C"},
      {"mailto:é€😀&<>^|%PATH%", "mailto:é€😀&<>^|%PATH%"},
  };
  const std::u16string verb = u"url.dll,FileProtocolHandler";
  for (const auto& [address, safe] : cases) {
    EXPECT_EQ(ourdin::command_line_safe_address(address), safe) << address;
    const std::u16string wide = cadre::utf8_to_utf16(safe).value();
    const std::u16string line = cadre::windows_command_line(u"rundll32", std::vector<std::u16string>{verb, wide});
    // Quotes stand around the program name alone. If the address gained a quote or a doubled
    // backslash on the way, the line would no longer equal this plain joining of the parts.
    EXPECT_EQ(line, u"\"rundll32\" " + verb + u" " + wide) << address;
  }
}

// The defaulted equality compares the program and then the arguments in order, which lets
// EXPECT_EQ compare whole vectors of calls.
struct Call {
  std::string program;
  Args args;
  friend bool operator==(const Call&, const Call&) = default;
};
// GoogleTest uses this to print a call when a comparison fails. The brackets show where each
// argument ends, so one argument with spaces is not mistaken for several.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << call.program;
  for (const auto& arg : call.args) out << " [" << arg << "]";
  return out;
}

// Puts a recorder in place of the real spawner, and a clock that only the
// test moves in place of the real one, for the test's lifetime.
class Recorder {
 public:
  explicit Recorder(bool fail = false) {
    previous_ = ourdin::replace_spawner_for_tests(
        [this, fail](const std::string& program, const Args& args) -> cadre::Result<void> {
          // The call is recorded before the failure is returned, so a refused start still shows up
          // as an attempt.
          calls.push_back({program, args});
          if (fail) return cadre::Error{"refused"};
          return {};
        });
    // The lambda reads the member at each call, so a test moves the time simply by adding to it.
    previous_clock_ = ourdin::replace_clock_for_tests([this] { return now; });
  }
  // Both installed lambdas hold a pointer to this object. They are taken out here, before the
  // members they use are destroyed.
  ~Recorder() {
    ourdin::replace_spawner_for_tests(std::move(previous_));
    ourdin::replace_clock_for_tests(std::move(previous_clock_));
  }
  // A copy would put the previous spawner and clock back a second time, while the installed
  // lambdas went on pointing at the first object.
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Call> calls;
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};

 private:
  ourdin::Spawner previous_;
  ourdin::ExternalClock previous_clock_;
};

// On Windows the expected address goes through command_line_safe_address, so these expectations
// lean on the test of that function above. Elsewhere the address is one argument, passed as it is.
std::vector<Call> opened(std::initializer_list<std::string> addresses) {
  std::vector<Call> calls;
  for (const auto& address : addresses) {
#ifdef _WIN32
    calls.push_back({"rundll32", {"url.dll,FileProtocolHandler", ourdin::command_line_safe_address(address)}});
#else
    calls.push_back({"xdg-open", {address}});
#endif
  }
  return calls;
}

TEST(OpenExternal, StartsOneOpenerPerAcceptedAddress) {
  Recorder recorder;
  ourdin::open_external("tel:+33 0 00 00 00 00");
  ourdin::open_external("ftp://example.com/");
  // The quote in this address reaches xdg-open unchanged, but appears as %22 in the arguments of
  // rundll32.
  ourdin::open_external("https://example.com/a\"b");
  EXPECT_EQ(recorder.calls, opened({"tel:+33 0 00 00 00 00", "https://example.com/a\"b"}));
}

TEST(OpenExternal, DropsAFailureToStart) {
  Recorder recorder(/*fail=*/true);
  // open_external gives no result to look at, so the test checks that the failure causes neither
  // an exception nor a second attempt.
  ourdin::open_external("mailto:x");
  EXPECT_EQ(recorder.calls, opened({"mailto:x"}));
}

// Each flood offers 100 acceptable addresses, 50 by mail and 50 on the web, plus 50 blank ones.
// The first flood yields the burst, the second nothing, the third one more, and the last a whole
// burst again.
TEST(OpenExternal, HandsOutABurstThenOneAddressPerIntervalAndDropsTheRest) {
  Recorder recorder;
  const auto mail = cadre::parse_url("mailto:flood@example.com").value();
  const auto web = cadre::parse_url("https://example.com/flood").value();
  const auto blank = cadre::parse_url("about:blank").value();
  auto flood = [&] {
    // The policy holds for every request, handed out or not.
    for (int i = 0; i < 50; ++i) {
      EXPECT_FALSE(ourdin::navigation_handler(mail));
      EXPECT_EQ(ourdin::new_window_handler(web, {}), cadre::NewWindowResponse::deny);
      EXPECT_EQ(ourdin::new_window_handler(blank, {}), cadre::NewWindowResponse::deny);
    }
  };
  auto handed_out = [&] { return static_cast<int>(recorder.calls.size()); };

  flood();
  EXPECT_EQ(handed_out(), ourdin::external_burst);
  // The mail address is first because each round of the flood calls navigation_handler before
  // new_window_handler.
  EXPECT_EQ(recorder.calls.front(), opened({"mailto:flood@example.com"}).front());

  recorder.now += ourdin::external_interval - std::chrono::milliseconds(1);
  flood();
  EXPECT_EQ(handed_out(), ourdin::external_burst);
  // This completes the interval. The requests refused one millisecond earlier must not have
  // started the wait anew, or nothing would be handed out here.
  recorder.now += std::chrono::milliseconds(1);
  flood();
  EXPECT_EQ(handed_out(), ourdin::external_burst + 1);

  // Addresses that are not accepted use none of the room: after a quiet
  // time, the whole burst is back.
  recorder.now += std::chrono::minutes(1);
  for (int i = 0; i < 100; ++i) ourdin::open_external("ftp://example.com/");
  flood();
  // The total is the first burst, the single address after the interval, and the second burst.
  EXPECT_EQ(handed_out(), 2 * ourdin::external_burst + 1);
}

// The handler returns true to let the page navigate and false when the address has been sent
// outside. Web addresses proceed here although accepts_external takes them, since following a link
// must stay in the window.
TEST(NavigationHandler, SendsMailAndTelephoneOutsideAndLetsTheRestProceed) {
  struct Case {
    const char* address;
    bool proceeds;
    std::vector<Call> opened;
  };
  const Case cases[] = {
      {"mailto:someone@example.com?subject=Bonjour", false, opened({"mailto:someone@example.com?subject=Bonjour"})},
      {"MAILTO:x", false, opened({"mailto:x"})},
      {"tel:", false, opened({"tel:"})},
      {"Tel:+33 0 00 00 00 00", false, opened({"tel:+33 0 00 00 00 00"})},
      {"sms:+33000000000", true, {}},
      {"callto:x", true, {}},
      {"telx:1", true, {}},
      {"mailtox:1", true, {}},
      {"http://example.com/", true, {}},
      {"https://ourdin.fr/app/", true, {}},
      {"about:blank", true, {}},
      {"javascript:void(0)", true, {}},
      {"file:///tmp/x", true, {}},
  };
  for (const auto& c : cases) {
    auto url = cadre::parse_url(c.address);
    ASSERT_TRUE(url) << c.address;
    // A new Recorder for each case keeps the calls of one address out of the comparison for the
    // next.
    Recorder recorder;
    EXPECT_EQ(ourdin::navigation_handler(*url), c.proceeds) << c.address;
    EXPECT_EQ(recorder.calls, c.opened) << c.address;
  }
}

TEST(NewWindowHandler, DeniesEveryWindowAndOpensWhatIsAccepted) {
  struct Case {
    const char* address;
    std::vector<Call> opened;
  };
  const Case cases[] = {
      {"https://example.com/x?y#z", opened({"https://example.com/x?y#z"})},
      {"HTTP://EXAMPLE.com", opened({"http://example.com/"})},
      {"mailto:x", opened({"mailto:x"})},
      {"TEL:+33 1", opened({"tel:+33 1"})},
      {"about:blank", {}},
      {"javascript:alert(1)", {}},
      {"data:text/html,<p>x</p>", {}},
      {"blob:https://example.com/1", {}},
      {"file:///etc/passwd", {}},
      {"ftp://example.com/", {}},
  };
  // A size and a position are given to show that asking for a particular window does not change
  // the refusal.
  cadre::NewWindowFeatures features;
  features.size = cadre::LogicalSize{400, 300};
  features.position = cadre::LogicalPosition{10, 20};
  for (const auto& c : cases) {
    auto url = cadre::parse_url(c.address);
    ASSERT_TRUE(url) << c.address;
    Recorder recorder;
    EXPECT_EQ(ourdin::new_window_handler(*url, features), cadre::NewWindowResponse::deny) << c.address;
    EXPECT_EQ(recorder.calls, c.opened) << c.address;
  }
}

#ifndef _WIN32
// The real spawner, through a fake xdg-open first on PATH.
TEST(OpenExternal, HandsTheAddressToXdgOpen) {
  test_support::SpawnSandbox sandbox;
  const auto record = sandbox.root() / "record";
  test_support::write_fake_program(sandbox.root() / "bin", "xdg-open", record);
  ::setenv("PATH", (sandbox.root() / "bin").string().append(":/usr/bin:/bin").c_str(), 1);
  ourdin::open_external("tel:+33 0 00 00 00 00");
  // The opener is a separate process and may write its record after open_external has returned,
  // hence the wait.
  auto recorded = test_support::wait_for_record(record);
  ASSERT_TRUE(recorded);
  // The spaces must survive within a single argument, as they would not if a shell split the
  // address.
  EXPECT_EQ(recorded->args, Args{"tel:+33 0 00 00 00 00"});

  // With no opener anywhere, the call still returns, silently.
  ::setenv("PATH", (sandbox.root() / "empty").string().c_str(), 1);
  ourdin::open_external("https://example.com/");
}
#endif

}  // namespace
