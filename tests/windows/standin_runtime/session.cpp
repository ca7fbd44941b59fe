/*
 * Plays the end of a Windows session against the program's window and records how the program
 * answers. Both entry points first route the program's two shutdown-reason imports to the
 * recorders here, which keep the current reason in shared state; the query reads that state once
 * the window has answered. Calls the program makes before the first entry point runs go straight
 * to user32 and leave no trace here. A log-off may also queue the loss of the browser process, at
 * most once per run.
 */
#include "session.hpp"

#include <cstring>
#include <optional>
#include <string>

#include "scenario.hpp"
#include "standin.hpp"
#include "view.hpp"

namespace standin {
namespace {

using BlockCreate = BOOL(WINAPI*)(HWND, LPCWSTR);
using BlockDestroy = BOOL(WINAPI*)(HWND);

BlockCreate real_create = nullptr;
BlockDestroy real_destroy = nullptr;
// The reason the program holds the session up with, while it does.
std::optional<std::wstring> block_reason;
bool browser_killed = false;

BOOL WINAPI recorded_create(HWND window, LPCWSTR reason) {
  block_reason = reason ? reason : L"";
  Record("session-block-created").text("reason", *block_reason).write();
  // The pointer is null when the import was not replaced. The program gets TRUE whatever the real
  // function returns, so a platform that merely stubs it does not change the program's course.
  if (real_create) real_create(window, reason);
  return TRUE;
}

BOOL WINAPI recorded_destroy(HWND window) {
  block_reason.reset();
  Record("session-block-destroyed").write();
  if (real_destroy) real_destroy(window);
  return TRUE;
}

// Replaces the program's imported `function` of user32.dll with `replacement`;
// the address it had before, or nothing when the program does not import it.
void* replace_import(const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!imports.VirtualAddress) return nullptr;
  for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
       ++library) {
    if (_stricmp(reinterpret_cast<const char*>(base + library->Name), "user32.dll") != 0) continue;
    // The loader overwrites the FirstThunk array with addresses, so names are read from the
    // parallel OriginalFirstThunk array. Both pointers advance together, which makes the slot
    // beside a matching name the one to replace.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (library->OriginalFirstThunk ? library->OriginalFirstThunk
                                                                                          : library->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* named = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0) continue;
      DWORD old = 0;
      // The import table may lie in read-only memory, so the slot is made writable for the
      // exchange and then gets its former protection back.
      if (!::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old)) return nullptr;
      void* before = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return before;
    }
  }
  return nullptr;
}

void watch_block_reasons() {
  static bool watched = false;
  if (watched) return;
  // A second replacement would read the recorder's own address back as the real function, and the
  // recorder would then call itself without end.
  watched = true;
  real_create = reinterpret_cast<BlockCreate>(
      replace_import("ShutdownBlockReasonCreate", reinterpret_cast<void*>(&recorded_create)));
  real_destroy = reinterpret_cast<BlockDestroy>(
      replace_import("ShutdownBlockReasonDestroy", reinterpret_cast<void*>(&recorded_destroy)));
}

}  // namespace

void query_end_session(HWND window) {
  watch_block_reasons();
  // SendMessageW returns after the window procedure has answered, so a reason created or destroyed
  // while handling the message is already reflected in block_reason below.
  const LRESULT answer = ::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  Record record("query-end-session");
  record.flag("may_end", answer != FALSE);
  if (block_reason) {
    record.text("blocked_with", *block_reason);
  } else {
    record.raw("blocked_with", "null");
  }
  record.write();
  if (scenario().logoff_kills_browser && !browser_killed) {
    // Feedback reports #3700 and #3620: the log-off ends the runtime's
    // browser processes although the program holds it up, while the user
    // still decides. Its view is Closed and the program told, from the
    // message loop, before the scenario's next step.
    browser_killed = true;
    post([] {
      // Looked up when the task runs, since the program may have closed the view after the task
      // was queued.
      WebView* view = current_view();
      if (!view || view->closed()) return;
      Record("logoff-killed-browser").write();
      view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
    });
  }
}

bool browser_killed_at_logoff() { return browser_killed; }

void end_session(HWND window, bool ending) {
  watch_block_reasons();
  ::SendMessageW(window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_LOGOFF);
  // Written before the process is terminated, because TerminateProcess runs no destructors and
  // nothing after it would reach the file.
  Record("end-session").flag("ending", ending).flag("window_left", ::IsWindow(window) != FALSE).write();
  if (ending) ::TerminateProcess(::GetCurrentProcess(), session_end_status);
}

}  // namespace standin
