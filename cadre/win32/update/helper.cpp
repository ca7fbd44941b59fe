#include "update/helper.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cadre/update/folders.hpp"
#include "handles.hpp"
#include "update/applying_window.hpp"
#include "update/lock.hpp"
#include "update/paths.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;

UniqueHandle start_setup(const std::wstring& setup, bool per_machine) {
  const std::wstring arguments = per_machine ? L"/S /UPDATE /ALLUSERS" : L"/S /UPDATE /CURRENTUSER";
  if (per_machine) {
    // A per-machine install is replaced with administrator rights: Windows
    // asks for them.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"runas";
    info.lpFile = setup.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_HIDE;
    if (!::ShellExecuteExW(&info)) return {};
    return UniqueHandle(info.hProcess);
  }
  std::wstring line = L"\"" + setup + L"\" " + arguments;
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
    UniqueHandle process = start_setup(setup, per_machine);
    if (process) {
      // Bounded: a setup that hangs must not keep the program away forever.
      const ULONGLONG deadline = ::GetTickCount64() + 15 * 60 * 1000;
      for (;;) {
        ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) break;
        HANDLE setup_process = process.get();
        DWORD woke = ::MsgWaitForMultipleObjects(1, &setup_process, FALSE, static_cast<DWORD>(deadline - now),
                                                 QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
          DWORD exit_code = 0;
          if (::GetExitCodeProcess(process.get(), &exit_code)) code = static_cast<int>(exit_code);
          break;
        }
        MSG message{};
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
          ::TranslateMessage(&message);
          ::DispatchMessageW(&message);
        }
      }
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
