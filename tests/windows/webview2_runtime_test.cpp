// The runtime search as it reads this machine: the 32-bit registry view
// where the updater records runtimes, numbers in policy values, environment
// variables, files. Run in a throwaway Wine prefix only: it writes the
// current user's registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "webview2_start.hpp"

namespace {

namespace fs = std::filesystem;

constexpr wchar_t client_state[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t channels_policy[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\ReleaseChannels";

bool in_throwaway_prefix() { return ::GetEnvironmentVariableW(L"OURDIN_THROWAWAY_WINEPREFIX", nullptr, 0) != 0; }

std::wstring program_file_name() {
  wchar_t module[MAX_PATH];
  DWORD length = ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  return fs::path(std::wstring(module, length)).filename().wstring();
}

// A runtime folder with its library, recorded for the current user; all of
// it gone afterwards, whatever the test did.
class RecordedRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!in_throwaway_prefix()) GTEST_SKIP() << "writes the registry: only in a throwaway Wine prefix";
    folder_ = fs::temp_directory_path() / (L"runtime-" + std::to_wstring(::GetCurrentProcessId())) / L"146.0.3856.49";
    library_ = folder_ / L"EBWebView" / L"x64" / L"EmbeddedBrowserWebView.dll";
    fs::create_directories(library_.parent_path());
    std::ofstream(library_).put('\0');
    const std::wstring value = folder_.wstring();
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, client_state, L"EBWebView", REG_SZ, value.c_str(),
                                static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    if (!in_throwaway_prefix()) return;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, client_state);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, channels_policy);
    ::SetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNELS", nullptr);
    std::error_code ignored;
    fs::remove_all(folder_.parent_path(), ignored);
  }

  fs::path folder_;
  fs::path library_;
};

TEST_F(RecordedRuntime, IsFoundWithItsLibrary) {
  auto runtime = cadre::win32::find_webview2_runtime_here();
  ASSERT_TRUE(runtime);
  EXPECT_EQ(runtime->kind, cadre::Webview2RuntimeKind::installed);
  EXPECT_TRUE(fs::equivalent(fs::path(std::wstring(runtime->library.begin(), runtime->library.end())), library_));
}

TEST_F(RecordedRuntime, ChannelOverridesFromTheEnvironmentAndFromANumberInThePolicy) {
  // Only the beta channel: the stable runtime recorded above no longer counts.
  ::SetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNELS", L"1");
  EXPECT_FALSE(cadre::win32::find_webview2_runtime_here());
  ::SetEnvironmentVariableW(L"WEBVIEW2_RELEASE_CHANNELS", nullptr);
  ASSERT_TRUE(cadre::win32::find_webview2_runtime_here());

  const DWORD beta = 1;
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, channels_policy, program_file_name().c_str(), REG_DWORD, &beta,
                              sizeof beta),
            ERROR_SUCCESS);
  EXPECT_FALSE(cadre::win32::find_webview2_runtime_here());
}

TEST_F(RecordedRuntime, LibraryGoneMeansNoRuntime) {
  fs::remove(library_);
  EXPECT_FALSE(cadre::win32::find_webview2_runtime_here());
}

}  // namespace
