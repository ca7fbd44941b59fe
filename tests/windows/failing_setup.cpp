// A setup that never installs anything, served to the updater in place of a
// real one. Each run appends its command line and, after a tab, its TEMP
// folder to the file named by OURDIN_TEST_SETUP_RUNS, then, as
// OURDIN_TEST_SETUP_MODE says, ends at once with the setup's "stopped by an
// error" (fail), ends at once with success having installed nothing
// (succeed: a mislabelled setup), or waits until it is killed (hang). They
// come to it through the program and its update helper, which
// pass their environment on.
#include <windows.h>

#include <string>

namespace {

constexpr int stopped_by_an_error = 2;

std::wstring variable(const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

void append_run(const std::wstring& log) {
  HANDLE file = ::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::wstring line = std::wstring(::GetCommandLineW()) + L"\t" + variable(L"TEMP") + L"\n";
  int size = ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                   nullptr);
  std::string text(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), text.data(), size, nullptr, nullptr);
  DWORD written = 0;
  ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  ::FlushFileBuffers(file);
  ::CloseHandle(file);
}

}  // namespace

int wmain() {
  const std::wstring log = variable(L"OURDIN_TEST_SETUP_RUNS");
  if (!log.empty()) append_run(log);
  const std::wstring mode = variable(L"OURDIN_TEST_SETUP_MODE");
  if (mode == L"hang") {
    for (;;) ::Sleep(INFINITE);
  }
  if (mode == L"succeed") return 0;
  return stopped_by_an_error;
}
