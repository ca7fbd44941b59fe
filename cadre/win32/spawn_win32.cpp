// Starting a program detached, with CreateProcessW and no command interpreter.
#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "cadre/spawn.hpp"
#include "cadre/win_cmdline.hpp"
#include "handles.hpp"
#include "running_program.hpp"
#include "wide.hpp"

namespace cadre {
namespace {

Error last_error(std::string_view what) {
  return Error{std::string(what) + ": " +
               std::system_category().message(static_cast<int>(::GetLastError()))};
}

// Calls `fill(buffer, size)` (a Win32 function that reports the length it
// needs when the buffer is too small) until the text fits.
template <class Fill>
std::wstring system_text(Fill fill) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
    if (length == 0) return {};
    if (length < text.size()) {
      text.resize(length);
      return text;
    }
    text.resize(static_cast<std::size_t>(length) + 1);
  }
}

std::wstring own_folder() {
  const std::wstring module = win32::running_program_path();
  if (module.empty()) return {};
  return std::filesystem::path(module).parent_path().wstring();
}

std::vector<std::wstring> path_variable_folders() {
  std::wstring value = system_text([](wchar_t* buffer, DWORD size) {
    return ::GetEnvironmentVariableW(L"PATH", buffer, size);
  });
  std::vector<std::wstring> folders;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(L';', start);
    if (end == std::wstring::npos) end = value.size();
    std::wstring folder = value.substr(start, end - start);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (!folder.empty()) folders.push_back(std::move(folder));
    start = end + 1;
  }
  return folders;
}

bool is_file(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The program's full path: its own folder, the system folder, the Windows
// folder, then PATH. The current folder is never searched, so the system's
// own resolution (which does search it) is not left to CreateProcessW.
std::optional<std::wstring> resolve_program(const std::wstring& name) {
  std::filesystem::path file(name);
  if (file.has_parent_path()) return is_file(name) ? std::optional(name) : std::nullopt;
  if (!file.has_extension()) file += L".exe";

  std::vector<std::wstring> folders;
  folders.push_back(own_folder());
  folders.push_back(system_text(
      [](wchar_t* buffer, DWORD size) { return ::GetSystemDirectoryW(buffer, size); }));
  folders.push_back(system_text(
      [](wchar_t* buffer, DWORD size) { return ::GetWindowsDirectoryW(buffer, size); }));
  for (std::wstring& folder : path_variable_folders()) folders.push_back(std::move(folder));

  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    std::wstring candidate = (std::filesystem::path(folder) / file).wstring();
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  std::optional<std::wstring> wide_program = win32::to_wide(program);
  if (!wide_program || wide_program->empty() || wide_program->find(L'\0') != std::wstring::npos) {
    return Error{"invalid program name"};
  }
  std::vector<std::u16string> wide_args;
  for (const std::string& arg : args) {
    std::optional<std::u16string> wide = utf8_to_utf16(arg);
    if (!wide) return Error{"an argument is not valid UTF-8"};
    if (wide->find(u'\0') != std::u16string::npos) return Error{"an argument holds a NUL character"};
    wide_args.push_back(std::move(*wide));
  }

  std::optional<std::wstring> program_path = resolve_program(*wide_program);
  if (!program_path) return Error{"program not found: " + program};

  std::u16string line = windows_command_line(win32::to_u16(*wide_program), wide_args);
  std::wstring command_line(line.begin(), line.end());  // CreateProcessW may write into it

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;

  // No handle is inherited: the child needs none, and inheriting would hand
  // it every inheritable handle that this process (or a library in it) holds
  // at that moment. A GUI process has no standard streams to pass on anyway.
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(program_path->c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr, &startup,
                        &process)) {
    return last_error("CreateProcessW");
  }
  // The child is never waited for.
  win32::UniqueHandle process_handle(process.hProcess);
  win32::UniqueHandle thread_handle(process.hThread);
  return {};
}

}  // namespace cadre
