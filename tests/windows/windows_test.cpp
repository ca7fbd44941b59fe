// Windows-only behaviour, run under Wine: process creation for the external
// opener, the known folders and the default window icon.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "cadre/icon.hpp"
#include "cadre/paths.hpp"
#include "cadre/spawn.hpp"
#include "cadre/win_cmdline.hpp"
#include "command_line_address.hpp"
#include "open_external.hpp"
#include "support/command_line_to_argv.hpp"

namespace {

namespace fs = std::filesystem;

// A null module handle stands for the running executable, so this is the folder the test program
// was started from. The call returns the length without the terminator, and the path is built from
// exactly that many characters.
fs::path own_folder() {
  wchar_t module[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  return fs::path(std::wstring(module, length)).parent_path();
}

fs::path system_folder() {
  wchar_t folder[MAX_PATH];
  UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  return fs::path(std::wstring(folder, length));
}

// The stem, process id and tick count form the name, as in "open-external-312-98765", so runs in
// different processes do not share a folder.
fs::path unique_temp_folder(const char* stem) {
  fs::path folder = fs::temp_directory_path() /
                    (std::string(stem) + "-" + std::to_string(::GetCurrentProcessId()) + "-" +
                     std::to_string(::GetTickCount64()));
  fs::create_directories(folder);
  return folder;
}

// With no buffer the call returns the size the value would need, terminator included, or 0 when
// the variable is not set. The value itself is not looked at.
bool in_throwaway_prefix() {
  return ::GetEnvironmentVariableW(L"OURDIN_THROWAWAY_WINEPREFIX", nullptr, 0) != 0;
}

// Takes the prefix's own rundll32.exe out of the system folder while it
// lives, so that "not found anywhere" can be arranged (and the real one,
// which would start the desktop's browser, never runs).
class SystemRundll32Aside {
 public:
  SystemRundll32Aside()
      : original_(system_folder() / L"rundll32.exe"), aside_(system_folder() / L"rundll32.exe.aside") {
    // The move is a rename within one folder, and MoveFileW does not replace an existing target.
    // The result is kept so that the destructor undoes a move that took place and nothing else.
    moved_ = ::MoveFileW(original_.c_str(), aside_.c_str()) != 0;
  }
  ~SystemRundll32Aside() {
    if (moved_) ::MoveFileW(aside_.c_str(), original_.c_str());
  }
  // Looks at the disk rather than at moved_, so a prefix that had no rundll32.exe to begin with
  // also counts as gone.
  bool gone() const { return !fs::exists(original_); }

 private:
  fs::path original_;
  fs::path aside_;
  bool moved_ = false;
};

// Every part ends with a NUL, the last one included; text after the final NUL is dropped. "a\0b\0"
// gives {"a", "b"}, and "a\0\0" gives {"a", ""}, so empty arguments survive.
std::vector<std::string> split_record(const std::string& record) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t end; (end = record.find('\0', start)) != std::string::npos; start = end + 1) {
    parts.push_back(record.substr(start, end - start));
  }
  return parts;
}

class OpenExternalProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!in_throwaway_prefix()) {
      GTEST_SKIP() << "moves the system's rundll32.exe aside: only in a throwaway Wine prefix";
    }
    scratch_ = unique_temp_folder("open-external");
    log_ = scratch_ / "rundll32.log";
    ::SetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_LOG", log_.c_str());
    // Built here and not with the fixture, so a skipped test leaves the system folder untouched.
    aside_ = std::make_unique<SystemRundll32Aside>();
    ASSERT_TRUE(aside_->gone());
    // An hour passes between addresses: these tests hand out more than a
    // burst, and the limit has tests of its own.
    previous_clock_ = ourdin::replace_clock_for_tests([now = std::chrono::steady_clock::time_point()]() mutable {
      // The captured time lives in the lambda and is advanced before it is returned: the first
      // reading is one hour past the clock's epoch, the second two hours.
      return now += std::chrono::hours(1);
    });
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when SetUp skipped the test. Without this check a skipped test
    // would hand an empty previous_clock_ back as the clock.
    if (!in_throwaway_prefix()) return;
    ourdin::replace_clock_for_tests(std::move(previous_clock_));
    // The last fake may still be running from its file, which cannot be
    // removed until it has ended.
    const fs::path fake = own_folder() / L"rundll32.exe";
    std::error_code ignored;
    // At most 200 tries 50 ms apart, about ten seconds. A fake left behind would sit beside the
    // program in the next test, where the tests that expect none there would find it.
    for (int attempt = 0; attempt < 200 && fs::exists(fake); ++attempt) {
      if (!fs::remove(fake, ignored)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::SetCurrentDirectoryW(own_folder().c_str());
    // Puts the system's own rundll32.exe back now, rather than when the fixture is destroyed. The
    // current folder was changed just before because Windows does not delete a folder that a
    // process has as its current one, and a test may have moved into scratch_.
    aside_.reset();
    fs::remove_all(scratch_, ignored);
  }

  // The fake is kept in a "fake" subfolder of the program's folder, so it is not beside the
  // program until a test copies it there.
  static void place_fake_in(const fs::path& folder) {
    fs::copy_file(own_folder() / L"fake" / L"rundll32.exe", folder / L"rundll32.exe",
                  fs::copy_options::overwrite_existing);
  }

  // The fake's record: command line, then the arguments it split; empty when
  // no fake ran within `wait`.
  std::vector<std::string> record(std::chrono::milliseconds wait) const {
    // Real time, not the clock replaced in SetUp: that one jumps an hour per reading and would end
    // the wait at once.
    auto deadline = std::chrono::steady_clock::now() + wait;
    do {
      // Just after the rename the file can briefly refuse to open: retry.
      if (fs::exists(log_)) {
        std::ifstream in(log_, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // An empty read counts as no record yet, and the loop goes on. A record that is there is
        // returned at once, so a long `wait` costs time only when nothing arrives.
        if (!bytes.empty()) return split_record(bytes);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
  }
  // Needed between two openings in one test: record() would otherwise find the earlier fake's file
  // and return it as the new answer.
  void forget_record() const {
    std::error_code ignored;
    fs::remove(log_, ignored);
  }

  fs::path scratch_;
  fs::path log_;
  std::unique_ptr<SystemRundll32Aside> aside_;
  // What replace_clock_for_tests returned in SetUp, handed back in TearDown so that later tests
  // get the earlier clock again.
  ourdin::ExternalClock previous_clock_;
};

TEST_F(OpenExternalProcess, FakeInProgramFolderReceivesTheAddressUnquoted) {
  place_fake_in(own_folder());
  // Spaces, quotes, backslashes before a quote and at the end, percent signs and UTF-8 bytes. In
  // the last one the escape \xAA stops at "t", which is no hex digit; a letter from a to f there
  // would be read as part of it.
  const std::string addresses[] = {
      "https://example.com/chemin?a=1",
      "tel:+33 0 00 00 00 00",
      "https://example.com/q?x=\"quoted\"&y=\"",
      "https://example.com/a\\\\\"b\\",
      "tel:1 2\\\\",
      "mailto:atelier@example.com?subject=Patron&body=A & B",
      "https://example.com/100%25?v=%PATH%&w=%%",
      "https://example.com/v\xC3\xAAtement",
  };
  for (const std::string& address : addresses) {
    forget_record();
    ourdin::open_external(address);
    std::vector<std::string> parts = record(std::chrono::seconds(30));
    ASSERT_EQ(parts.size(), 4u) << address;  // command line, name and two arguments
    EXPECT_EQ(parts[2], "url.dll,FileProtocolHandler") << address;
    // What FileProtocolHandler is handed, the raw rest of the line, is the
    // very argument that splitting gives.
    const std::string safe = ourdin::command_line_safe_address(address);
    EXPECT_EQ(parts[3], safe) << "command line: " << parts[0];
    // The program name is quoted and the rest is not. The expected text comes from
    // command_line_safe_address, so this checks how the address travels, not how that function
    // rewrites it.
    EXPECT_EQ(parts[0], "\"rundll32\" url.dll,FileProtocolHandler " + safe);
  }
}

TEST_F(OpenExternalProcess, TheOpenerInheritsNoHandle) {
  place_fake_in(own_folder());
  // An inheritable handle on a file of a known size, such as a library of
  // the program might hold.
  const fs::path file = scratch_ / "inheritable.bin";
  std::ofstream(file, std::ios::binary) << std::string(4321, 'x');
  // The third member, bInheritHandle, is what makes the handle inheritable; by default CreateFileW
  // gives one that is not.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, &inheritable, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // An inherited handle has the same numeric value in the child, so passing the number through the
  // environment is enough for the fake to try it.
  const std::wstring value = std::to_wstring(reinterpret_cast<std::uintptr_t>(handle));
  ::SetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_PROBE_HANDLE", value.c_str());

  // The probe sees the handle in a child that does inherit.
  std::wstring line = L"\"rundll32\" inheriting";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const fs::path fake = own_folder() / L"rundll32.exe";
  ASSERT_TRUE(::CreateProcessW(fake.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                               &process));
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  std::vector<std::string> inheriting = record(std::chrono::seconds(30));
  // Removes the first child's record, so that the next one read can only come from the opener's
  // child.
  forget_record();

  ourdin::open_external("https://example.com/");
  std::vector<std::string> opener = record(std::chrono::seconds(30));
  ::SetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_PROBE_HANDLE", nullptr);
  ::CloseHandle(handle);

  // The checks wait until the variable is cleared and the handle closed, because a failing ASSERT
  // leaves the test body at once. This first pair is the control: if the probe could not see an
  // inherited handle, "probe:none" below would prove nothing.
  ASSERT_FALSE(inheriting.empty());
  EXPECT_EQ(inheriting.back(), "probe:4321");
  // Command line, program name, two arguments and the probe's answer, one more than without the
  // probe variable.
  ASSERT_EQ(opener.size(), 5u);
  EXPECT_EQ(opener[3], "https://example.com/");
  EXPECT_EQ(opener[4], "probe:none");
}

TEST_F(OpenExternalProcess, PlainHttpsAddressIsCopiedUnquoted) {
  place_fake_in(own_folder());
  ourdin::open_external("https://example.com/app/?x=1");
  std::vector<std::string> parts = record(std::chrono::seconds(30));
  ASSERT_FALSE(parts.empty());
  EXPECT_EQ(parts[0], "\"rundll32\" url.dll,FileProtocolHandler https://example.com/app/?x=1");
}

TEST_F(OpenExternalProcess, FakeInCurrentFolderOnlyIsNeverRun) {
  fs::path current = scratch_ / "current";
  fs::create_directories(current);
  place_fake_in(current);
  ASSERT_TRUE(::SetCurrentDirectoryW(current.c_str()));
  // A fake beside the program would be found there and make the checks below meaningless.
  ASSERT_FALSE(fs::exists(own_folder() / L"rundll32.exe"));

  // Called directly as well, because open_external returns nothing that would show the failed
  // search.
  EXPECT_FALSE(cadre::spawn_detached("rundll32", {"url.dll,FileProtocolHandler", "https://x/"}).ok());
  ourdin::open_external("https://example.com/");
  // Here the full three seconds pass when all is well, since no record is expected.
  EXPECT_TRUE(record(std::chrono::seconds(3)).empty()) << "the fake in the current folder ran";
}

TEST_F(OpenExternalProcess, NoRundll32AnywhereReturnsQuietly) {
  cadre::Result<void> spawned =
      cadre::spawn_detached("rundll32", {"url.dll,FileProtocolHandler", "https://example.com/"});
  ASSERT_FALSE(spawned.ok());
  EXPECT_NE(spawned.error().message.find("not found"), std::string::npos) << spawned.error().message;
  ourdin::open_external("https://example.com/");  // returns, reports nothing
  EXPECT_TRUE(record(std::chrono::milliseconds(500)).empty());
}

TEST_F(OpenExternalProcess, FakeFoundThroughPathWhenNotBesideTheProgram) {
  fs::path on_path = scratch_ / "on-path";
  fs::create_directories(on_path);
  place_fake_in(on_path);
  // 32767 characters is the most an environment variable can hold. The call returns the length
  // without the terminator, and resize cuts the string to it.
  std::wstring old_path(32767, L'\0');
  old_path.resize(::GetEnvironmentVariableW(L"PATH", old_path.data(), 32767));
  ::SetEnvironmentVariableW(L"PATH", (old_path + L";" + on_path.wstring()).c_str());
  ourdin::open_external("mailto:a@example.com");
  std::vector<std::string> parts = record(std::chrono::seconds(30));
  ::SetEnvironmentVariableW(L"PATH", old_path.c_str());
  // Checked after PATH is restored, so a failure here does not leave the changed value to later
  // tests.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[3], "mailto:a@example.com");
}

// How the real CommandLineToArgvW splits `line`.
std::vector<std::u16string> real_split(const std::u16string& line) {
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(reinterpret_cast<const wchar_t*>(line.c_str()), &count);
  std::vector<std::u16string> split;
  // A null result gives an empty list. The casts hold because wchar_t is 16 bits wide on Windows,
  // like char16_t.
  for (int i = 0; args && i < count; ++i) split.emplace_back(reinterpret_cast<const char16_t*>(args[i]));
  // The pointer array and the strings share one block, so a single LocalFree releases both, after
  // the copies are made.
  if (args) ::LocalFree(args);
  return split;
}

std::string readable(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      out += "<" + std::to_string(static_cast<unsigned>(c)) + ">";
    }
  }
  return out;
}

// Random texts over the characters that splitting treats specially.
class RandomText {
 public:
  std::u16string operator()(std::size_t max_length) {
    // Repeats act as weights: 3 of the 13 characters are quotes, 2 are backslashes and 2 are
    // spaces, so runs of them come up often.
    static const std::u16string alphabet = u"\"\"\"\\\\  \tab,\u00e9\u20ac";
    std::u16string text;
    // The length runs from 0 to max_length inclusive, so empty texts occur too.
    for (std::size_t length = below(max_length + 1); length > 0; --length) text += alphabet[below(alphabet.size())];
    return text;
  }
  // Gives 0 to n - 1. n must be at least 1, as n - 1 wraps around for 0.
  std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  // A fixed seed: each run draws the same texts, so a failing line comes up again. Each test has
  // its own generator and does not shift the other's sequence.
  std::mt19937 random_{20261214};
};

TEST(CommandLine, TheBuilderSplitsBackWithTheRealFunction) {
  RandomText random_text;
  const std::u16string programs[] = {u"rundll32", uR"(C:\Program Files\x y\z.exe)"};
  for (int round = 0; round < 50000; ++round) {
    // One program name, then 0 to 4 arguments of 0 to 10 characters each.
    std::vector<std::u16string> expected{programs[random_text.below(2)]};
    for (std::size_t n = random_text.below(5); n > 0; --n) expected.push_back(random_text(10));
    const std::u16string line =
        cadre::windows_command_line(expected.front(), std::span(expected).subspan(1));
    ASSERT_EQ(real_split(line), expected) << readable(line);
  }
}

// The splitter that the portable tests check the builder with agrees with
// the real one, on any line, not only on what the builder writes.
TEST(CommandLine, TheTestModelAgreesWithTheRealFunction) {
  RandomText random_text;
  // The first item on a line is split by other rules than the rest: backslashes do not escape
  // quotes in it. The random text is appended without a space, so it can also continue the program
  // name.
  const std::u16string programs[] = {u"p", u"\"p\"", u"\"p q\"x", u"p\\"};
  for (int round = 0; round < 100000; ++round) {
    const std::u16string line = programs[random_text.below(4)] + random_text(12);
    ASSERT_EQ(test_support::command_line_to_argv(line), real_split(line)) << readable(line);
  }
}

// The Unix path behind a Windows path, as Wine maps it.
std::string unix_path_of(const fs::path& path) {
  using Function = char*(CDECL*)(const wchar_t*);
  auto function = reinterpret_cast<Function>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  // The function is exported by Wine and not by Windows itself, hence the lookup at run time and
  // the empty result when it is absent.
  if (!function) return {};
  char* unix_path = function(path.c_str());
  if (!unix_path) return {};
  // Copied first, because the returned buffer belongs to the caller and is freed on the process
  // heap just after.
  std::string result(unix_path);
  ::HeapFree(::GetProcessHeap(), 0, unix_path);
  return result;
}

std::string wine_prefix() {
  char prefix[MAX_PATH];
  DWORD length = ::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH);
  // 0 means unset or empty, and MAX_PATH or more means the value did not fit and the buffer is not
  // usable. Both give an empty string, which makes the test skip.
  return length > 0 && length < MAX_PATH ? std::string(prefix, length) : std::string();
}

TEST(KnownFolders, ResolveInsideTheWinePrefix) {
  const std::string prefix = wine_prefix();
  if (prefix.empty()) GTEST_SKIP() << "WINEPREFIX is not set";

  std::optional<fs::path> downloads = cadre::downloads_dir();
  std::optional<fs::path> data = cadre::app_local_data_dir("fr.example.app");
  std::optional<fs::path> cache = cadre::app_cache_dir("fr.example.app");
  ASSERT_TRUE(downloads && data && cache);

  EXPECT_EQ(downloads->filename(), "Downloads");
  EXPECT_TRUE(fs::is_directory(*downloads)) << downloads->string();
  EXPECT_EQ(data->filename(), "fr.example.app");
  EXPECT_EQ(data->parent_path().filename(), "Local");
  // The parent is checked, not the application's own folder, so the test does not depend on that
  // one having been created.
  EXPECT_TRUE(fs::is_directory(data->parent_path())) << data->string();
  EXPECT_EQ(*cache, *data);
  for (const fs::path& folder : {*downloads, data->parent_path()}) {
    std::string unix_path = unix_path_of(folder);
    // rfind from position 0 is a "starts with" test. The added slash keeps a prefix /home/u/.wine
    // from matching /home/u/.wine2/drive_c.
    EXPECT_EQ(unix_path.rfind(prefix + "/", 0), 0u) << folder.string() << " is " << unix_path;
  }
  EXPECT_FALSE(cadre::app_local_data_dir("").has_value());
}

TEST(DefaultWindowIcon, MatchesThe32PixelImage) {
  // The expected image is 32 by 32, so the comparison holds only where the system's icon size is
  // that too.
  ASSERT_EQ(::GetSystemMetrics(SM_CXICON), 32);
  std::optional<cadre::Icon> icon = cadre::load_default_window_icon();
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, 32u);
  EXPECT_EQ(icon->height, 32u);

  std::ifstream in(OURDIN_EXPECTED_ICON_RGBA, std::ios::binary);
  std::vector<std::uint8_t> expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(expected.size(), 32u * 32u * 4u) << OURDIN_EXPECTED_ICON_RGBA;
  // Must stop the test on a mismatch: std::equal below is given no end for the icon's bytes and
  // would read past them.
  ASSERT_EQ(icon->rgba.size(), expected.size());
  std::size_t differing = 0;
  // 4096 is no valid pixel index, as those run from 0 to 1023, so it stands for "none differs".
  std::size_t first = expected.size();
  for (std::size_t i = 0; i < expected.size(); i += 4) {
    if (!std::equal(expected.begin() + static_cast<long>(i), expected.begin() + static_cast<long>(i + 4),
                    icon->rgba.begin() + static_cast<long>(i))) {
      // The old count is tested, so just the first difference is kept. Byte offset 132 becomes
      // pixel 33, the second pixel of the second row.
      if (differing++ == 0) first = i / 4;
    }
  }
  EXPECT_EQ(differing, 0u) << "first differing pixel: " << first;
}

}  // namespace
