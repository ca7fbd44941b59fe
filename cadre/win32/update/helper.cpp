#include "update/helper.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <variant>
#include <vector>

#include "cadre/update/elevated_apply.hpp"
#include "cadre/update/folders.hpp"
#include "cadre/win_cmdline.hpp"
#include "handles.hpp"
#include "update/applying_window.hpp"
#include "update/elevated_apply.hpp"
#include "update/lock.hpp"
#include "update/paths.hpp"
#include "wide.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;

// Waits for `process` until `deadline` (GetTickCount64), handling this
// thread's messages meanwhile; its exit code, or nothing past the deadline.
std::optional<DWORD> wait_for(HANDLE process, ULONGLONG deadline) {
  for (;;) {
    ULONGLONG now = ::GetTickCount64();
    if (now >= deadline) return std::nullopt;
    DWORD woke = ::MsgWaitForMultipleObjects(1, &process, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      DWORD exit_code = 0;
      if (!::GetExitCodeProcess(process, &exit_code)) return std::nullopt;
      return exit_code;
    }
    if (woke == WAIT_FAILED) return std::nullopt;
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

UniqueHandle start_setup(const std::wstring& setup) {
  const std::u16string arguments[] = {u"/S", u"/UPDATE", u"/CURRENTUSER"};
  std::u16string line16 = windows_command_line(to_u16(setup), arguments);
  std::wstring line(line16.begin(), line16.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(setup.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return {};
  }
  ::CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

// A per-machine install is replaced with administrator rights, Windows
// asking for them. Neither this copy in the user's profile nor the setup
// there is run so: the installed program in its own folder is, and it
// checks and runs a copy of the setup of its own. Its exit code hands this
// process the setup's handle, or says why it refused (that code is then
// the result).
std::variant<UniqueHandle, int> start_elevated_apply(const fs::path& setup, const std::wstring& program,
                                                     ULONGLONG deadline) {
  const update::ApplyRequest request{to_u16(setup.parent_path().wstring()), to_u16(setup.filename().wstring()),
                                     static_cast<std::uint32_t>(::GetCurrentProcessId())};
  // The arguments alone: the line without the program's quoted name.
  std::u16string line16 = windows_command_line(u"-", update::apply_arguments(request));
  std::wstring parameters(line16.begin() + 4, line16.end());
  const std::wstring folder = fs::path(program).parent_path().wstring();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_HIDE;
  if (!::ShellExecuteExW(&info) || !info.hProcess) return -1;
  UniqueHandle elevated(info.hProcess);
  std::optional<DWORD> code = wait_for(elevated.get(), deadline);
  if (!code) return -1;
  std::optional<std::uint32_t> handed = update::handed_handle(*code);
  if (!handed) return static_cast<int>(*code);
  UniqueHandle process(reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(*handed)));
  // A value that is not a process other than these two is not the setup.
  DWORD id = ::GetProcessId(process.get());
  if (id == 0 || id == ::GetCurrentProcessId() || id == ::GetProcessId(elevated.get())) {
    process.release_ownership();
    return -1;
  }
  return process;
}

}  // namespace

void run_helper(const UpdaterSettings& settings, const std::wstring& setup, bool per_machine,
                const std::wstring& program) {
  int code = -1;
  {
    // Taken before the program this helper came from has quite ended; a
    // second helper finds it taken and leaves.
    UpdateLock lock(settings, 30000);
    if (!lock.held()) std::exit(0);
    UniqueWindow window = show_applying_window(settings.applying);
    // Bounded: a setup that hangs must not keep the program away forever.
    const ULONGLONG deadline = ::GetTickCount64() + 15 * 60 * 1000;
    std::variant<UniqueHandle, int> started =
        per_machine ? start_elevated_apply(setup, program, deadline) : start_setup(setup);
    if (auto* process = std::get_if<UniqueHandle>(&started); process && *process) {
      if (std::optional<DWORD> exit_code = wait_for(process->get(), deadline)) code = static_cast<int>(*exit_code);
    } else if (auto* refused = std::get_if<int>(&started)) {
      code = *refused;
    }
    std::ofstream(fs::path(setup).parent_path() / update::result_file_name) << code << "\n";
  }
  // The installed program, whatever happened; the setup may have started it
  // too, and then one start hands over to the other.
  std::wstring line = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       fs::path(program).parent_path().c_str(), &startup, &started)) {
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
  }
  std::exit(0);
}

}  // namespace cadre::win32::updates

namespace cadre {

void run_update_helper_if_asked(const UpdaterSettings& settings) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return;
  if (count >= 2 && std::wstring_view(arguments[1]) == reinterpret_cast<const wchar_t*>(update::apply_switch)) {
    // Run with administrator rights: from here on, libraries load from the
    // system's folder only, never from the current or the program's folder.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    std::vector<std::u16string> given;
    for (int i = 1; i < count; ++i) given.push_back(win32::to_u16(arguments[i]));
    ::LocalFree(arguments);
    std::optional<update::ApplyRequest> request = update::parse_apply_arguments(given);
    if (!request) std::exit(static_cast<int>(update::refusal_exit_code(update::ApplyVerdict::bad_request)));
    win32::updates::run_elevated_apply(settings, *request);
  }
  bool asked = count == 5 && std::wstring_view(arguments[1]) == win32::updates::helper_switch;
  if (!asked) {
    ::LocalFree(arguments);
    return;
  }
  std::wstring setup = arguments[2], scope = arguments[3], program = arguments[4];
  ::LocalFree(arguments);
  win32::updates::run_helper(settings, setup, scope == L"machine", program);
}

}  // namespace cadre
