#include "update/notice.hpp"

#include <windows.h>
#include <commctrl.h>

#include <atomic>

#include "page_close.hpp"
#include "update/launch.hpp"
#include "update/lock.hpp"
#include "update/policy.hpp"
#include "update/state_file.hpp"

namespace cadre::win32::updates {
namespace {

constexpr UINT_PTR restart_watch = 1;

std::atomic<bool> apply_on_exit{false};

// Watches the window that "Redémarrer maintenant" closes: if the page or the
// user keeps it open after all, the restart is forgotten (the update must
// not run at some later quit) and the notice comes back.
LRESULT CALLBACK watch_restart_close(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR) {
  if (message == close_abandoned_message()) {
    ::RemoveWindowSubclass(window, watch_restart_close, id);
    apply_on_exit = false;
    if (std::shared_ptr<Checker> checker = the_checker()) {
      checker->notice_shown = false;
      ::PostMessageW(checker->messages.get(), ready_message, 0, 0);
    }
    return 0;
  }
  if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, watch_restart_close, id);
  return ::DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace

void show_notice(Checker& checker) {
  if (checker.notice_shown || !checker.owner || !::IsWindow(checker.owner)) return;
  update::State state = load_state(checker.updates);
  if (!state.ready) return;
  std::string text = checker.settings.ready;
  if (std::size_t at = text.find("{version}"); at != std::string::npos) {
    text.replace(at, 9, state.ready->version.to_string());
  }
  checker.notice_shown = true;
  Question question{text, checker.settings.later, checker.settings.restart_now};
  checker.notice = QuestionWindow::show(checker.owner, question, false, [owner = checker.owner](bool now) {
    std::shared_ptr<Checker> current = the_checker();
    if (!now) return;
    // The usual close: running downloads and the page's unsaved work are
    // asked about first; the setup starts once the program ends.
    apply_on_exit = true;
    ::SetWindowSubclass(owner, watch_restart_close, restart_watch, 0);
    ::PostMessageW(owner, WM_CLOSE, 0, 0);
    (void)current;
  });
}

void apply_at_exit() {
  if (!apply_on_exit) return;
  // Windows is logging off or shutting down: a setup started now would be
  // ended half-way. The next start applies it.
  if (::GetSystemMetrics(SM_SHUTTINGDOWN) != 0) return;
  std::shared_ptr<Checker> checker = the_checker();
  if (!checker) return;
  std::optional<update::Scope> scope = install_scope(checker->settings);
  if (!scope) return;
  const update::Policy policy = read_policy(checker->settings, *scope);
  if (!update::updates_enabled(policy, *scope)) return;
  UpdateLock lock(checker->settings, 5000);
  if (!lock.held()) return;
  update::State state = load_state(checker->updates);
  start_ready_setup(checker->settings, checker->updates, state, *scope, policy, true);
}

}  // namespace cadre::win32::updates
