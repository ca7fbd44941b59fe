// Stands in for rundll32.exe: records the command line it was given and how
// CommandLineToArgvW splits it, into the file named by
// OURDIN_FAKE_RUNDLL32_LOG, as UTF-8 texts each followed by a NUL byte. With
// OURDIN_FAKE_RUNDLL32_LOG_DIR instead, each run writes a file of its own
// there (named by its process id), so that several runs can be told apart.
// When OURDIN_FAKE_RUNDLL32_PROBE_HANDLE holds a handle value, one more text
// says whether that handle is open here on a file: "probe:<file size>", or
// "probe:none".
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cwchar>
#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  int length = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string result(static_cast<std::size_t>(length), '\0');  // keeps the NUL as separator
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), length, nullptr, nullptr);
  return result;
}

std::string probe(const wchar_t* value) {
  const auto handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::wcstoull(value, nullptr, 10)));
  LARGE_INTEGER size{};
  if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileSizeEx(handle, &size)) {
    return std::string("probe:none") + '\0';
  }
  return "probe:" + std::to_string(size.QuadPart) + '\0';
}

}  // namespace

std::wstring log_path() {
  wchar_t value[MAX_PATH];
  DWORD length = ::GetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_LOG_DIR", value, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    return std::wstring(value, length) + L"\\rundll32-" + std::to_wstring(::GetCurrentProcessId()) + L".log";
  }
  length = ::GetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_LOG", value, MAX_PATH);
  if (length > 0 && length < MAX_PATH) return std::wstring(value, length);
  return {};
}

int wmain() {
  const std::wstring log = log_path();
  if (log.empty()) return 2;

  const wchar_t* command_line = ::GetCommandLineW();
  std::string record = utf8(command_line);
  int count = 0;
  wchar_t** args = ::CommandLineToArgvW(command_line, &count);
  for (int i = 0; args && i < count; ++i) record += utf8(args[i]);
  if (args) ::LocalFree(args);

  wchar_t handle[32];
  DWORD length = ::GetEnvironmentVariableW(L"OURDIN_FAKE_RUNDLL32_PROBE_HANDLE", handle, 32);
  if (length > 0 && length < 32) record += probe(handle);

  // Written aside, then renamed, so that the reader never sees half a record.
  std::wstring partial = log + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  BOOL ok = ::WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(partial.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING)) return 4;
  return 0;
}
