/*
 * Exercises the crash report functions: the text form written by serialise and read by parse, the
 * removal of personal paths and addresses, the choice of reports to delete, the decisions to ask
 * and send, and the upload body. Most tests are tables of cases run through one function in a
 * loop, with the case's label or input printed on failure. The tests share no state: sample()
 * builds a new report for the tests that need a full one, and parts() takes a multipart body apart
 * again. Functions that depend on the time get it as an argument, so the real clock plays no part.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cadre/crash_report.hpp"

namespace {

using namespace cadre::crash;

// The report holds the awkward forms on purpose: a module without a build id, a thread without
// frames, and one with neither name nor state. The origin is not set here; the test that needs one
// sets it on its own copy.
Report sample() {
  Report report;
  report.kind = "signal";
  report.signal = 11;
  report.reason = "SIGSEGV";
  report.version = "1.2.1";
  report.time = 1765000000;
  report.sendable = true;
  report.modules = {{"/usr/bin/ourdin", "0af3"}, {"~/lib/libx.so", ""}};
  // A thread is id, name, state, frames, and a frame is a module index with an offset. The index
  // counts into modules above, so with two modules only 0 and 1 are valid; -1 stands for an
  // address in no module. A higher index would make parse refuse the written text.
  report.threads = {{42, "ourdin", "crashed", {{0, 0x1234}, {1, 0x10}, {-1, 0x7fff00001234}}},
                    {43, "gmain", "blocked", {}},
                    {44, "", "", {{1, 0x20}}}};
  return report;
}

TEST(CrashReport, TextFormRoundTrips) {
  const Report report = sample();
  const std::string text = serialise(report);
  cadre::Result<Report> back = parse(text);
  ASSERT_TRUE(back) << back.error().message;
  // Equal texts compare everything serialise writes in one go. A value lost on the first writing
  // would still give equal texts, so the checks below look at some values directly.
  EXPECT_EQ(serialise(back.value()), text);
  EXPECT_EQ(back.value().threads[0].frames[2].module, -1);
  // The offset needs more than 32 bits, so a narrower type anywhere on the way would cut it.
  EXPECT_EQ(back.value().threads[0].frames[2].offset, 0x7fff00001234u);
  EXPECT_EQ(back.value().modules[1].build_id, "");
  EXPECT_TRUE(back.value().sendable);

  // A page address never goes further than its origin, written or read.
  Report web = sample();
  web.origin = "https://ourdin.fr/app/patron/42?client=ann";
  // The line breaks on both sides make this match a whole line: with "/app" still behind the host,
  // the closing line break would not follow and nothing would be found.
  EXPECT_NE(serialise(web).find("\norigin https://ourdin.fr\n"), std::string::npos) << serialise(web);
  // This text does not pass through serialise, so the short origin read below can only come from
  // parse itself.
  const std::string written_by_hand = std::string(report_magic) + "\nkind web-process\norigin https://ourdin.fr/app/x?y\n";
  cadre::Result<Report> read = parse(written_by_hand);
  ASSERT_TRUE(read);
  EXPECT_EQ(read.value().origin, "https://ourdin.fr");
}

TEST(CrashReport, EveryThreadIsReadWithItsNameStateAndFrames) {
  // As the fatal handler writes it: the crashing thread first, then the
  // others, some of them without a stack, and a name with a space.
  const std::string text = std::string(report_magic) +
                           "\nkind signal\nsignal 11\nreason SIGSEGV\nversion 1.2.1\ntime 1\nsendable 1\n"
                           "module ab /usr/bin/ourdin\nmodule - /usr/lib/libc.so.6\n"
                           "thread 100\nname ourdin\nstate crashed\nframe 0 1a\nframe 1 2b\n"
                           "thread 101\nname pool-spawner\nstate answered\nframe 1 3c\nframe 0 4d\nframe - 7f00\n"
                           "thread 102\nname gmain\nstate blocked\n"
                           "thread 103\nname Web Worker\nstate no-answer\n"
                           "thread 104\nstate answered\nframe 1 5e\n";
  cadre::Result<Report> read = parse(text);
  ASSERT_TRUE(read) << read.error().message;
  const struct {
    std::uint64_t id;
    const char* name;
    const char* state;
    std::vector<std::pair<int, std::uint64_t>> frames;
  } expected[] = {
      {100, "ourdin", "crashed", {{0, 0x1a}, {1, 0x2b}}},
      {101, "pool-spawner", "answered", {{1, 0x3c}, {0, 0x4d}, {-1, 0x7f00}}},
      {102, "gmain", "blocked", {}},
      {103, "Web Worker", "no-answer", {}},
      {104, "", "answered", {{1, 0x5e}}},
  };
  // Thread 104 has no name line although 103 before it has one, and 102 and 103 have no frames, so
  // anything carried over from one thread to the next shows up here.
  const std::vector<Thread>& threads = read.value().threads;
  // This has to stop the test on a mismatch, because the loop runs to threads.size() and would
  // index past the end of expected if there were more threads.
  ASSERT_EQ(threads.size(), std::size(expected));
  for (std::size_t i = 0; i < threads.size(); ++i) {
    EXPECT_EQ(threads[i].id, expected[i].id);
    EXPECT_EQ(threads[i].name, expected[i].name) << threads[i].id;
    EXPECT_EQ(threads[i].state, expected[i].state) << threads[i].id;
    // As pairs, the frames compare in one step for number, order and content. Thread 101 names
    // module 1 before module 0, so sorted frames would fail too.
    std::vector<std::pair<int, std::uint64_t>> frames;
    for (const Frame& frame : threads[i].frames) frames.emplace_back(frame.module, frame.offset);
    EXPECT_EQ(frames, expected[i].frames) << threads[i].id;
  }
  // Written again, it is the same text.
  EXPECT_EQ(serialise(read.value()), text);

  // A report of the earlier form (one thread, no name or state) still reads.
  cadre::Result<Report> older = parse(std::string(report_magic) + "\nkind signal\nmodule - /a\nthread 7\nframe 0 10\n");
  ASSERT_TRUE(older);
  ASSERT_EQ(older.value().threads.size(), 1u);
  EXPECT_EQ(older.value().threads[0].state, "");
  EXPECT_EQ(older.value().threads[0].frames.size(), 1u);
  // A name or state before any thread belongs to nothing and is skipped.
  cadre::Result<Report> stray = parse(std::string(report_magic) + "\nkind signal\nname x\nstate y\nthread 7\n");
  ASSERT_TRUE(stray);
  EXPECT_EQ(stray.value().threads[0].name, "");
}

TEST(CrashReport, DamagedTextIsRefused) {
  // The head is a valid start, as the last check of this test proves by parsing it with one
  // unknown line added. A refusal of head plus a line is therefore due to that line. The frame
  // before any thread comes with a module for the same reason: its index 0 exists, so only the
  // thread is lacking.
  const std::string head = std::string(report_magic) + "\nkind signal\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"other first line", "hello\nkind signal\n"},
      {"no kind", std::string(report_magic) + "\nsignal 11\n"},
      {"bad signal", head + "signal eleven\n"},
      {"frame before any thread", head + "module - /a\nframe 0 10\n"},
      {"frame names a missing module", head + "module - /a\nthread 1\nframe 1 10\n"},
      {"negative module", head + "module - /a\nthread 1\nframe -1 10\n"},
      {"offset not hex", head + "thread 1\nframe - zz\n"},
      {"build id not hex", head + "module XYZ /a\n"},
      {"bad sendable", head + "sendable yes\n"},
  };
  // In the text a frame without a module is written "-", never -1: the number used in memory is
  // refused when it is read.
  for (const auto& c : cases) EXPECT_FALSE(parse(c.text)) << c.what;
  // A line this version does not know is skipped.
  EXPECT_TRUE(parse(head + "later-field 3\n"));
}

// A match must end where a path part ends, so /home/ann leaves /home/anne alone. Its start is not
// checked: /srv/home/ann/x becomes /srv~/x. A slash at the end of the home folder makes no
// difference, and a home of "/" or "" replaces nothing, as otherwise nearly any path would change.
TEST(CrashReport, HomeFolderIsReplacedWherePathsHoldIt) {
  const struct {
    const char* text;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/home/ann/bin/ourdin", "/home/ann", "~/bin/ourdin"},
      {"/home/ann/bin/ourdin", "/home/ann/", "~/bin/ourdin"},
      {"/home/ann", "/home/ann", "~"},
      {"/home/anne/x", "/home/ann", "/home/anne/x"},
      {"a /home/ann/x and /home/ann/y", "/home/ann", "a ~/x and ~/y"},
      {"/srv/home/ann/x", "/home/ann", "/srv~/x"},
      {"/usr/lib/x", "/", "/usr/lib/x"},
      {"/usr/lib/x", "", "/usr/lib/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(scrub_home(c.text, c.home), c.expected) << c.text << " / " << c.home;

  Report report = sample();
  report.modules[0].name = "/home/ann/build/ourdin";
  report.reason = "opened /home/ann/secret";
  const std::string text = serialise(scrubbed(report, "/home/ann"));
  // The search covers the whole text, so it would also find the folder in a field this test did
  // not think of. The module name and the reason both held it.
  EXPECT_EQ(text.find("/home/ann"), std::string::npos) << text;
  EXPECT_NE(text.find("module 0af3 ~/build/ourdin"), std::string::npos) << text;
}

// UTF-16LE bytes of ASCII text.
std::string utf16(const std::string& latin1) {
  // "C:" becomes the bytes 43 00 3A 00. A letter past ASCII given as UTF-8 would turn into two
  // units, which is why the table below writes the two bytes of é by hand.
  std::string out;
  for (char c : latin1) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST(CrashReport, HomeFolderIsBlankedInPlaceInADump) {
  // The length is given because the header contains zero bytes, and a string built from the
  // pointer alone would end at the first one.
  const std::string header("MDMP\x93\xa7\0\0", 8);
  const struct {
    std::string dump;
    const char* home;
    std::string expected;
  } cases[] = {
      // A module name (UTF-16, any case) and a copy on a stack (8-bit).
      {header + utf16("C:\\Users\\Ann\\AppData\\x.dll") + "..c:\\users\\ann\\f", "C:\\Users\\Ann",
       header + utf16("~___________\\AppData\\x.dll") + "..~___________\\f"},
      {utf16("C:\\Users\\Ann\\"), "C:\\Users\\Ann\\", utf16("~___________\\")},
      // A name past ASCII, as Windows writes it in UTF-16 and as UTF-8.
      {utf16("C:\\Users\\Z") + std::string("\xE9\0", 2) + "C:\\Users\\Z\xC3\xA9", "C:\\Users\\Z\xC3\xA9",
       utf16("~__________") + "~___________"},
      // A drive's root or nothing: left alone.
      {utf16("C:\\x"), "C:\\", utf16("C:\\x")},
      {"abc", "", "abc"},
  };
  // The blank is a "~" and then one "_" for each remaining unit. C:\Users\Ann has 12 characters,
  // giving "~" and 11 "_". C:\Users\Zé has 11 units in UTF-16 but 12 bytes in UTF-8, where é takes
  // two, so its two blanks differ in length.
  for (const auto& c : cases) {
    // blank_home changes its argument, so it works on a copy and the original size stays at hand
    // for the comparison.
    std::string dump = c.dump;
    blank_home(dump, c.home);
    EXPECT_EQ(dump, c.expected) << c.home;
    // This also guards the table: an expected text of another length would ask for a dump whose
    // contents have shifted.
    EXPECT_EQ(dump.size(), c.dump.size()) << "offsets must not move";
  }
}

// An address with a host keeps scheme, host and port and loses user name, password, path, query
// and fragment. One without a host keeps just its scheme and colon, since all that follows may be
// page content. Text that is no address gives an empty string.
TEST(CrashReport, PageAddressesAreReducedToTheirOrigin) {
  const struct {
    const char* address;
    const char* expected;
  } cases[] = {
      {"https://ourdin.fr/app/patron/42?user=ann#x", "https://ourdin.fr"},
      {"http://127.0.0.1:18766/app/", "http://127.0.0.1:18766"},
      {"https://ann:pw@example.com/a", "https://example.com"},
      {"data:text/html,<p>secret", "data:"},
      {"about:blank", "about:"},
      {"not an address", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(scrub_address(c.address), c.expected) << c.address;
}

TEST(CrashReport, RetentionKeepsFiveYoungerThanThirtyDaysOldestGoingFirst) {
  // A hundred days after zero, so that even the report of 40 days ago has a positive time.
  constexpr std::int64_t now = 100 * 24 * 3600;
  constexpr std::int64_t day = 24 * 3600;
  const struct {
    const char* what;
    std::vector<Stored> reports;
    std::vector<std::string> expected;
  } cases[] = {
      {"none", {}, {}},
      {"five recent", {{"a", now - 1}, {"b", now - 2}, {"c", now - 3}, {"d", now - 4}, {"e", now - 5}}, {}},
      {"seven recent: the two oldest",
       {{"g", now - 1}, {"a", now - 7}, {"b", now - 6}, {"c", now - 5}, {"d", now - 4}, {"e", now - 3}, {"f", now - 2}},
       {"a", "b"}},
      {"past thirty days", {{"old", now - 31 * day}, {"new", now - day}, {"edge", now - 30 * day}}, {"old"}},
      {"old ones count before the limit",
       {{"x", now - 40 * day}, {"a", now - 6}, {"b", now - 5}, {"c", now - 4}, {"d", now - 3}, {"e", now - 2}, {"f", now - 1}},
       {"x", "a"}},
  };
  // Age is applied first, then the limit of five. In the last case x goes for its 40 days, six
  // remain, and a goes as the oldest of them. A report of exactly 30 days stays. The order of the
  // result counts as well, oldest first, whatever the order of the input.
  for (const auto& c : cases) EXPECT_EQ(to_delete(c.reports, now), c.expected) << c.what;
}

TEST(CrashReport, SendingNeedsAnAddressAndNoRefusal) {
  const struct {
    Policy policy;
    bool address;
    Choice remembered;
    bool expected;
  } cases[] = {
      {Policy::unset, true, Choice::unasked, true},   {Policy::unset, true, Choice::always, true},
      {Policy::unset, true, Choice::never, false},    {Policy::unset, false, Choice::always, false},
      {Policy::off, true, Choice::always, false},     {Policy::on, true, Choice::never, true},
      {Policy::on, false, Choice::always, false},
  };
  for (const auto& c : cases) {
    // Without an address nothing is sent. After that a set policy decides, even against the
    // remembered choice, and only an unset one leaves it to that choice. Unasked counts as
    // permitted here; it is next_step that turns this case into a question first.
    EXPECT_EQ(may_send({c.policy, c.address, c.remembered}), c.expected)
        << static_cast<int>(c.policy) << c.address << static_cast<int>(c.remembered);
  }
  EXPECT_EQ(policy_from_value(std::nullopt), Policy::unset);
  EXPECT_EQ(policy_from_value(0), Policy::off);
  EXPECT_EQ(policy_from_value(1), Policy::on);
  // An unknown number reads like an absent one, so it neither forces sending nor forbids it.
  EXPECT_EQ(policy_from_value(7), Policy::unset);
}

TEST(CrashReport, AStartAsksOnceADayAndOnlyAboutSendableReports) {
  constexpr std::int64_t now = 1765000000;
  // Nothing is decided yet with these settings, and in this table they are the only ones that lead
  // to Step::ask.
  const Settings open{Policy::unset, true, Choice::unasked};
  const struct {
    const char* what;
    Settings settings;
    State state;
    std::size_t sendable;
    Step expected;
  } cases[] = {
      {"nothing waiting", open, {}, 0, Step::nothing},
      {"first crash", open, {}, 1, Step::ask},
      {"asked an hour ago (crash loop)", open, {Choice::unasked, now - 3600, "", 0}, 3, Step::nothing},
      {"asked yesterday", open, {Choice::unasked, now - 25 * 3600, "", 0}, 1, Step::ask},
      {"remembered yes", {Policy::unset, true, Choice::always}, {Choice::always, 0, "", 0}, 1, Step::send},
      {"remembered no", {Policy::unset, true, Choice::never}, {Choice::never, 0, "", 0}, 1, Step::discard},
      {"policy on", {Policy::on, true, Choice::unasked}, {}, 1, Step::send},
      {"policy off", {Policy::off, true, Choice::always}, {}, 2, Step::discard},
      {"no address", {Policy::unset, false, Choice::unasked}, {}, 1, Step::discard},
  };
  // With no sendable report there is nothing to do. Settings that forbid sending discard the
  // reports, a policy or remembered yes sends them, and an open choice asks, unless the last
  // question is less than a day old. An empty State has asked at 0, which is long ago, so a first
  // crash asks at once.
  for (const auto& c : cases) EXPECT_EQ(next_step(c.settings, c.state, c.sendable, now), c.expected) << c.what;
}

TEST(CrashReport, OneUploadADayPerVersion) {
  constexpr std::int64_t now = 1765000000;
  const struct {
    const char* what;
    State state;
    bool expected;
  } cases[] = {
      {"never sent", {}, true},
      {"this version an hour ago", {Choice::unasked, 0, "1.2.1", now - 3600}, false},
      {"this version a day ago", {Choice::unasked, 0, "1.2.1", now - 24 * 3600}, true},
      {"another version an hour ago", {Choice::unasked, 0, "1.2.0", now - 3600}, true},
      {"clock set back by days", {Choice::unasked, 0, "1.2.1", now + 3 * 24 * 3600}, true},
  };
  // The wait holds for the same version only and ends at exactly 24 hours. An upload time in the
  // future counts as due; otherwise a clock set back by three days would hold up uploads until it
  // had caught up.
  for (const auto& c : cases) EXPECT_EQ(upload_due(c.state, "1.2.1", now), c.expected) << c.what;
}

TEST(CrashReport, StateSurvivesAndIgnoresDamage) {
  const State state{Choice::never, 123, "1.2.1", 456};
  const State back = parse_state(serialise(state));
  EXPECT_EQ(back.remembered, Choice::never);
  EXPECT_EQ(back.asked, 123);
  EXPECT_EQ(back.uploaded_version, "1.2.1");
  EXPECT_EQ(back.uploaded, 456);
  // parse_state gives back a State rather than an error, so an unreadable line just leaves its
  // field at the default. The lone number after "uploaded" is not taken as a time either.
  const State damaged = parse_state("choice maybe\nasked x\nuploaded 5\n\x01\xff\n");
  EXPECT_EQ(damaged.remembered, Choice::unasked);
  EXPECT_EQ(damaged.asked, 0);
  EXPECT_EQ(damaged.uploaded, 0);
}

// The parts of a multipart body, by field name.
std::map<std::string, std::string> parts(const Body& body) {
  const std::string marker = "boundary=";
  // The boundary is read from the content type because encode_multipart may use another than the
  // one proposed. In the body it stands behind two dashes.
  const std::string boundary = "--" + body.content_type.substr(body.content_type.find(marker) + marker.size());
  std::map<std::string, std::string> found;
  std::size_t at = body.bytes.find(boundary);
  // The function returns a value, so the ASSERT macros, which return nothing, cannot be used here.
  // Failures are recorded and the loop is left by break.
  EXPECT_EQ(at, 0u);
  while (at != std::string::npos) {
    const std::size_t start = at + boundary.size();
    if (body.bytes.compare(start, 4, "--\r\n") == 0) break;
    const std::size_t next = body.bytes.find(boundary, start);
    if (next == std::string::npos) {
      ADD_FAILURE() << "no closing boundary";
      break;
    }
    // With start 10 and next 50 this takes 36 bytes from 12 on, up to 47: bytes 10 and 11 are the
    // CRLF after the boundary, 48 and 49 the one before the next.
    const std::string part = body.bytes.substr(start + 2, next - start - 4);  // without the CRLFs around it
    // The first match counts, and filename=" contains the same characters, so the field name has
    // to come before the file name in the part.
    const std::size_t name_at = part.find("name=\"") + 6;
    const std::string name = part.substr(name_at, part.find('"', name_at) - name_at);
    // The value is all that follows the first blank line, including later line breaks and zero
    // bytes. A repeated field name would overwrite the earlier value.
    found[name] = part.substr(part.find("\r\n\r\n") + 4);
    at = next;
  }
  return found;
}

TEST(CrashReport, MultipartBodyCarriesTheFieldsAndAFreeBoundary) {
  // The file contains a line "--cadre", just what the proposed boundary would look like in the
  // body. If it were used, the file would be cut there, so another must be chosen.
  Upload upload{"Ourdin", "1.2.1", "linux", "browser", "00112233445566778899aabbccddeeff", "report.txt",
                std::string("line\r\n--cadre\r\nbinary\0tail", 27)};
  const Body body = encode_multipart(upload, "cadre");
  EXPECT_NE(body.content_type, "multipart/form-data; boundary=cadre");
  const std::map<std::string, std::string> fields = parts(body);
  const std::map<std::string, std::string> expected = {
      {"prod", "Ourdin"}, {"ver", "1.2.1"}, {"platform", "linux"}, {"process_type", "browser"},
      {"guid", "00112233445566778899aabbccddeeff"}, {"upload_file_minidump", upload.file}};
  // Comparing whole maps also catches a missing or an extra field; the order of the parts is not
  // checked.
  EXPECT_EQ(fields, expected);
  EXPECT_NE(body.bytes.find("filename=\"report.txt\""), std::string::npos);

  // The eleven values not given are zero. Each byte must give two lowercase digits, leading zero
  // included, so 16 bytes make 32 characters: 1 becomes "01" and 0xab becomes "ab".
  const unsigned char random[16] = {0, 1, 2, 0xab, 0xff};
  EXPECT_EQ(report_id(random), "000102abff0000000000000000000000");
}

}  // namespace
