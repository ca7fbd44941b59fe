// The program updating itself on Windows. A check (in the background, at
// most every few hours) fetches the signed manifest, lets the portable
// decision judge it and downloads the setup into the profile; the setup is
// run at the next start, before any window, or at once when the user asks
// from the window's notice. The setup is run by a copy of the program in the
// update's folder (the helper), which shows that an update is being applied,
// keeps the setup's exit code for the next start and starts the installed
// program again. Nothing here can stop the program from starting.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

#include "cadre/paths.hpp"
#include "cadre/update/attempt.hpp"
#include "cadre/update/decide.hpp"
#include "cadre/updater.hpp"
#include "app_impl.hpp"
#include "handles.hpp"
#include "page_close.hpp"
#include "question_window.hpp"
#include "running_program.hpp"
#include "update_crypto.hpp"
#include "update_http.hpp"
#include "update_signer.hpp"
#include "wide.hpp"

namespace cadre {
namespace {

namespace fs = std::filesystem;
using update::State;

constexpr wchar_t helper_switch[] = L"--cadre-update-helper";
constexpr wchar_t helper_file[] = L"update-helper.exe";
constexpr wchar_t result_file[] = L"setup-result.txt";

std::wstring wide(std::string_view text) { return win32::to_wide(text).value_or(L""); }

std::optional<fs::path> updates_folder(const UpdaterSettings& settings) {
  std::optional<fs::path> profile = app_local_data_dir(settings.identifier);
  if (!profile) return std::nullopt;
  return *profile / "updates";
}

fs::path running_program() { return win32::running_program_path(); }

// ---- what the machine says

update::Policy read_policy(const UpdaterSettings& settings) {
  const std::wstring key = L"SOFTWARE\\Policies\\" + wide(settings.policy_name);
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(root, key.c_str(), L"Updates", RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS) {
      return update::policy_from_value(value);
    }
  }
  return update::Policy::unset;
}

std::wstring normalised_folder(std::wstring path) {
  while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  ::CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  return path;
}

// The scope of the install this program runs from: the uninstall entry
// (per machine, then per user) whose folder is the program's. Nothing when
// it was not installed by the setup: there is nothing a setup could replace.
std::optional<update::Scope> install_scope(const UpdaterSettings& settings) {
  const std::wstring here = normalised_folder(running_program().parent_path().wstring());
  const std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + wide(settings.identifier);
  for (auto [root, scope] : {std::pair{HKEY_LOCAL_MACHINE, update::Scope::per_machine},
                             std::pair{HKEY_CURRENT_USER, update::Scope::per_user}}) {
    wchar_t location[MAX_PATH * 2] = {};
    DWORD size = sizeof location;
    if (::RegGetValueW(root, key.c_str(), L"InstallLocation", RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr,
                       location, &size) == ERROR_SUCCESS &&
        normalised_folder(location) == here) {
      return scope;
    }
  }
  return std::nullopt;
}

// ---- the state file

State load_state(const fs::path& folder) {
  std::ifstream in(folder / "state.json", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (in) {
    Result<State> parsed = update::parse_state(text.str());
    if (parsed) return std::move(parsed).value();
  }
  State fresh;
  fresh.install_id = win32::random_install_id().value_or("");
  return fresh;
}

// Written beside, flushed, then renamed over the old one: a crash leaves
// either file whole.
bool save_state(const fs::path& folder, const State& state) {
  std::error_code error;
  fs::create_directories(folder, error);
  const fs::path temporary = folder / "state.json.new";
  const std::string text = update::serialise_state(state);
  win32::UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release_ownership();
    return false;
  }
  DWORD written = 0;
  bool ok = ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size() && ::FlushFileBuffers(file.get());
  file.reset();
  return ok && ::MoveFileExW(temporary.c_str(), (folder / "state.json").c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// The updater's own lock, per user session: one updater at a time, and the
// next start waits for the helper to have kept the setup's result.
class UpdateLock {
 public:
  UpdateLock(const UpdaterSettings& settings, DWORD wait_ms) {
    const std::wstring name = L"Local\\" + wide(settings.identifier) + L".update";
    mutex_.reset(::CreateMutexW(nullptr, FALSE, name.c_str()));
    if (!mutex_) return;
    DWORD result = ::WaitForSingleObject(mutex_.get(), wait_ms);
    held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
  }
  ~UpdateLock() {
    if (held_) ::ReleaseMutex(mutex_.get());
  }
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  bool held() const { return held_; }

 private:
  win32::UniqueHandle mutex_;
  bool held_ = false;
};

fs::path version_folder(const fs::path& updates, const std::string& version) { return updates / version; }

// Removes the update folders but the ready setup's (all of them are the
// updater's own).
void remove_other_versions(const fs::path& updates, const State& state) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(updates, error)) {
    if (!entry.is_directory(error)) continue;
    if (state.ready && entry.path().filename() == state.ready->version.to_string()) continue;
    fs::remove_all(entry.path(), error);
  }
}

std::optional<int> kept_result(const fs::path& folder) {
  std::ifstream in(folder / result_file);
  int code = 0;
  if (in >> code) return code;
  return std::nullopt;
}

// What the previous run's setup did, from the exit code its helper kept.
update::Outcome settle_previous_attempt(const UpdaterSettings& settings, const fs::path& updates, State& state) {
  std::optional<int> code;
  if (state.applying) code = kept_result(version_folder(updates, *state.applying));
  return update::settle_attempt(state, settings.running, code);
}

// The ready setup, checked again as it is on disk now.
std::optional<fs::path> verified_ready_setup(const fs::path& updates, const State& state) {
  if (!state.ready) return std::nullopt;
  const fs::path setup = version_folder(updates, state.ready->version.to_string()) / state.ready->file_name;
  std::error_code error;
  if (fs::file_size(setup, error) != state.ready->size || error) return std::nullopt;
  std::optional<update::Sha256> digest = win32::sha256_of_file(setup);
  if (!digest || *digest != state.ready->sha256) return std::nullopt;
  if (!win32::same_publisher_as_running_program(setup)) return std::nullopt;
  return setup;
}

// Records the attempt, then starts the helper on the ready setup. True when
// it runs: the caller must end so that the setup can replace the program.
bool start_ready_setup(const UpdaterSettings& settings, const fs::path& updates, State& state, update::Scope scope,
                       bool asked_by_user) {
  if (!state.ready || (!state.ready->automatic && !asked_by_user)) return false;
  const std::string version = state.ready->version.to_string();
  if (compare_precedence(state.ready->version, settings.running) <= 0 ||
      state.attempts[version] >= update::max_attempts) {
    state.ready.reset();
    remove_other_versions(updates, state);
    save_state(updates, state);
    return false;
  }
  std::optional<fs::path> setup = verified_ready_setup(updates, state);
  if (!setup) {
    state.ready.reset();
    remove_other_versions(updates, state);
    std::error_code error;
    fs::remove_all(version_folder(updates, version), error);
    save_state(updates, state);
    return false;
  }
  // Counted before the setup runs: a setup that dies half-way still counts.
  state.attempts[version] += 1;
  state.applying = version;
  if (!save_state(updates, state)) return false;

  const fs::path folder = version_folder(updates, version);
  const fs::path helper = folder / helper_file;
  const fs::path program = running_program();
  std::error_code error;
  fs::remove(folder / result_file, error);
  bool started = ::CopyFileW(program.c_str(), helper.c_str(), FALSE) != 0;
  if (started) {
    std::wstring line = L"\"" + helper.wstring() + L"\" " + helper_switch + L" \"" + setup->wstring() + L"\" " +
                        (scope == update::Scope::per_machine ? L"machine" : L"user") + L" \"" + program.wstring() +
                        L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    started = ::CreateProcessW(helper.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &process) != 0;
    if (started) {
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
  }
  if (!started) {
    state.applying.reset();
    save_state(updates, state);
  }
  return started;
}

// ---- the helper

LRESULT CALLBACK applying_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) return 0;  // stays until the setup has ended
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// "Updating…": a small window in the middle of the screen, without buttons.
win32::UniqueWindow show_applying_window(const std::string& text) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = applying_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_WAIT);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = L"cadre.update.applying";
  ::RegisterClassExW(&window_class);
  const std::wstring title = wide(text);
  const int width = 360, height = 120;
  win32::UniqueWindow window(::CreateWindowExW(
      WS_EX_TOPMOST, window_class.lpszClassName, title.c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE,
      (::GetSystemMetrics(SM_CXSCREEN) - width) / 2, (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height,
      nullptr, nullptr, window_class.hInstance, nullptr));
  if (window) {
    RECT client{};
    ::GetClientRect(window.get(), &client);
    HWND label = ::CreateWindowExW(0, L"STATIC", title.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                   0, 0, client.right, client.bottom, window.get(), nullptr, window_class.hInstance,
                                   nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    ::UpdateWindow(window.get());
  }
  return window;
}

win32::UniqueHandle start_setup(const std::wstring& setup, bool per_machine) {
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
    return win32::UniqueHandle(info.hProcess);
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
  return win32::UniqueHandle(process.hProcess);
}

[[noreturn]] void run_helper(const UpdaterSettings& settings, const std::wstring& setup, bool per_machine,
                             const std::wstring& program) {
  int code = -1;
  {
    // Taken before the program this helper came from has quite ended; a
    // second helper finds it taken and leaves.
    UpdateLock lock(settings, 30000);
    if (!lock.held()) std::exit(0);
    win32::UniqueWindow window = show_applying_window(settings.applying);
    win32::UniqueHandle process = start_setup(setup, per_machine);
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
    std::ofstream(fs::path(setup).parent_path() / result_file) << code << "\n";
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

// ---- checks while the program runs

constexpr UINT check_timer = 1;
constexpr UINT ready_message = WM_APP + 40;

struct Checker {
  UpdaterSettings settings;
  fs::path updates;
  HWND owner = nullptr;
  win32::UniqueWindow messages;
  std::atomic<bool> busy{false};
  bool first_tick = true;
  bool notice_shown = false;
  std::unique_ptr<win32::QuestionWindow> notice;
};

// One checker per process; the worker thread holds it too, so it outlives
// whichever ends last.
std::shared_ptr<Checker>& the_checker() {
  static auto* checker = new std::shared_ptr<Checker>();
  return *checker;
}
std::atomic<bool> apply_on_exit{false};

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Runs on the worker thread. True when a setup is ready to be offered.
bool check_once(const UpdaterSettings& settings, const fs::path& updates) {
  std::optional<update::Scope> scope = install_scope(settings);
  update::Policy policy = read_policy(settings);
  if (!scope || !update::updates_enabled(policy, *scope)) return false;

  UpdateLock lock(settings, 0);
  if (!lock.held()) return false;
  State state = load_state(updates);
  const std::int64_t now = now_seconds();
  if (state.last_check != 0 && now >= state.last_check && now - state.last_check < settings.check_interval.count()) {
    return state.ready.has_value();
  }
  state.last_check = now;
  save_state(updates, state);

  win32::HttpLimits small{update::max_manifest_bytes, std::chrono::seconds(30), settings.allow_loopback_http};
  Result<std::string> manifest = win32::http_get(settings.manifest_url, small);
  if (!manifest) return state.ready.has_value();
  win32::HttpLimits tiny{4096, std::chrono::seconds(30), settings.allow_loopback_http};
  Result<std::string> signature = win32::http_get(settings.manifest_url + ".sig", tiny);
  if (!signature) return state.ready.has_value();

  update::Inputs in;
  in.manifest = manifest.value();
  in.signature = signature.value();
  in.running = settings.running;
  in.seen = &state;
  in.policy = policy;
  in.scope = *scope;
  in.keys = settings.keys;
  in.verify = win32::cng_verifier();
  in.today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  in.allow_loopback_http = settings.allow_loopback_http;
  update::Decision decision = update::decide(in);
  if (decision.action == update::Action::refuse || !decision.manifest) return state.ready.has_value();
  const update::Manifest& found = *decision.manifest;
  state.highest_serial = std::max(state.highest_serial, found.serial);

  if (decision.action == update::Action::download) {
    const std::string version = found.version.to_string();
    const fs::path folder = version_folder(updates, version);
    const std::string name = "setup-" + version + ".exe";
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path partial = folder / (name + ".partial");
    fs::remove(partial, error);
    win32::HttpLimits whole{found.size, std::chrono::seconds(20 * 60), settings.allow_loopback_http};
    Result<void> downloaded = win32::http_download(found.url, partial, whole);
    std::optional<update::Sha256> digest;
    if (downloaded && fs::file_size(partial, error) == found.size && !error) digest = win32::sha256_of_file(partial);
    bool good = digest && *digest == found.sha256 && win32::same_publisher_as_running_program(partial) &&
                ::MoveFileExW(partial.c_str(), (folder / name).c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!good) {
      fs::remove_all(folder, error);
    } else {
      state.ready = update::ReadySetup{found.version, name, found.size, found.sha256, decision.automatic};
      remove_other_versions(updates, state);
    }
  } else if (decision.action == update::Action::install && state.ready) {
    state.ready->automatic = decision.automatic;
  }
  save_state(updates, state);
  return state.ready.has_value() && compare_precedence(state.ready->version, settings.running) > 0;
}

constexpr UINT_PTR restart_watch = 1;

// Watches the window that "Redémarrer maintenant" closes: if the page or the
// user keeps it open after all, the restart is forgotten (the update must
// not run at some later quit) and the notice comes back.
LRESULT CALLBACK watch_restart_close(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                                     DWORD_PTR) {
  if (message == win32::close_abandoned_message()) {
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

void show_notice(Checker& checker) {
  if (checker.notice_shown || !checker.owner || !::IsWindow(checker.owner)) return;
  State state = load_state(checker.updates);
  if (!state.ready) return;
  std::string text = checker.settings.ready;
  if (std::size_t at = text.find("{version}"); at != std::string::npos) {
    text.replace(at, 9, state.ready->version.to_string());
  }
  checker.notice_shown = true;
  Question question{text, checker.settings.later, checker.settings.restart_now};
  checker.notice = win32::QuestionWindow::show(checker.owner, question, false, [owner = checker.owner](bool now) {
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

LRESULT CALLBACK checker_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  std::shared_ptr<Checker> checker = the_checker();
  if (!checker) return ::DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_TIMER && wparam == check_timer) {
    if (checker->first_tick) {
      checker->first_tick = false;
      // Then often enough to notice a due check after a sleep.
      ::SetTimer(window, check_timer, 15 * 60 * 1000, nullptr);
    }
    if (checker->busy.exchange(true)) return 0;
    std::thread([checker] {
      bool ready = check_once(checker->settings, checker->updates);
      checker->busy = false;
      if (ready) ::PostMessageW(checker->messages.get(), ready_message, 0, 0);
    }).detach();
    return 0;
  }
  if (message == ready_message) {
    show_notice(*checker);
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

BOOL CALLBACK find_own_window(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  if (::GetClassNameW(window, name, 64) && std::wstring_view(name) == win32::main_window_class) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void apply_at_exit() {
  if (!apply_on_exit) return;
  // Windows is logging off or shutting down: a setup started now would be
  // ended half-way. The next start applies it.
  if (::GetSystemMetrics(SM_SHUTTINGDOWN) != 0) return;
  std::shared_ptr<Checker> checker = the_checker();
  if (!checker) return;
  std::optional<update::Scope> scope = install_scope(checker->settings);
  if (!scope || !update::updates_enabled(read_policy(checker->settings), *scope)) return;
  UpdateLock lock(checker->settings, 5000);
  if (!lock.held()) return;
  State state = load_state(checker->updates);
  start_ready_setup(checker->settings, checker->updates, state, *scope, true);
}

}  // namespace

void run_update_helper_if_asked(const UpdaterSettings& settings) {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return;
  bool asked = count == 5 && std::wstring_view(arguments[1]) == helper_switch;
  if (!asked) {
    ::LocalFree(arguments);
    return;
  }
  std::wstring setup = arguments[2], scope = arguments[3], program = arguments[4];
  ::LocalFree(arguments);
  run_helper(settings, setup, scope == L"machine", program);
}

bool apply_waiting_update(const UpdaterSettings& settings) {
  if (settings.manifest_url.empty() || settings.keys.empty()) return false;
  // A start while the program already runs only hands over to it: the
  // setup could not replace a running program.
  const std::wstring instance = L"Local\\" + wide(settings.identifier) + L".instance";
  if (win32::UniqueHandle running(::OpenMutexW(SYNCHRONIZE, FALSE, instance.c_str())); running) return false;
  std::optional<update::Scope> scope = install_scope(settings);
  if (!scope) return false;
  std::optional<fs::path> updates = updates_folder(settings);
  if (!updates) return false;
  // The helper of the previous run may still be writing the setup's result.
  UpdateLock lock(settings, 60000);
  if (!lock.held()) return false;
  State state = load_state(*updates);
  State before = state;
  const update::Outcome previous = settle_previous_attempt(settings, *updates, state);
  if (!update::updates_enabled(read_policy(settings), *scope)) {
    if (state != before) save_state(*updates, state);
    return false;
  }
  // The start right after a failed setup (often the one its helper made) is
  // the program as usual; the next start may try again.
  if (previous != update::Outcome::failed && start_ready_setup(settings, *updates, state, *scope, false)) {
    return true;
  }
  if (state != before) save_state(*updates, state);
  remove_other_versions(*updates, state);
  return false;
}

void start_update_checks(App&, const std::string&, UpdaterSettings settings) {
  if (settings.manifest_url.empty() || settings.keys.empty() || the_checker()) return;
  std::optional<fs::path> updates = updates_folder(settings);
  if (!updates) return;
  auto checker = std::make_shared<Checker>();
  checker->settings = std::move(settings);
  checker->updates = *updates;
  ::EnumThreadWindows(::GetCurrentThreadId(), find_own_window, reinterpret_cast<LPARAM>(&checker->owner));

  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = checker_procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"cadre.update.checker";
  ::RegisterClassExW(&window_class);
  checker->messages.reset(::CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                            nullptr, window_class.hInstance, nullptr));
  if (!checker->messages) return;
  the_checker() = checker;
  std::atexit(apply_at_exit);
  auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(checker->settings.first_check_delay).count();
  ::SetTimer(checker->messages.get(), check_timer, static_cast<UINT>(std::max<long long>(delay, 1)), nullptr);
  // A setup already waiting (one the user is to decide on) is offered now.
  State state = load_state(checker->updates);
  if (state.ready && compare_precedence(state.ready->version, checker->settings.running) > 0) {
    ::PostMessageW(checker->messages.get(), ready_message, 0, 0);
  }
}

}  // namespace cadre
