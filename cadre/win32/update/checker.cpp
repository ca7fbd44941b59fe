#include "update/checker.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app_impl.hpp"
#include "cadre/update/decide.hpp"
#include "cadre/update/elevated_apply.hpp"
#include "cadre/update/folders.hpp"
#include "update/crypto.hpp"
#include "update/http.hpp"
#include "update/lock.hpp"
#include "update/notice.hpp"
#include "update/paths.hpp"
#include "update/policy.hpp"
#include "update/signer.hpp"
#include "update/state_file.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;
using update::State;

constexpr UINT check_timer = 1;

std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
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

bool write_whole(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

BOOL CALLBACK find_own_window(HWND window, LPARAM found) {
  wchar_t name[64] = {};
  if (::GetClassNameW(window, name, 64) && std::wstring_view(name) == main_window_class) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::shared_ptr<Checker>& the_checker() {
  static auto* checker = new std::shared_ptr<Checker>();
  return *checker;
}

bool check_once(const UpdaterSettings& settings, const fs::path& updates) {
  std::optional<update::Scope> scope = install_scope(settings);
  if (!scope) return false;
  const update::Policy policy = read_policy(settings, *scope);
  if (!update::updates_enabled(policy, *scope)) return false;

  UpdateLock lock(settings, 0);
  if (!lock.held()) return false;
  State state = load_state(updates);
  const std::int64_t now = now_seconds();
  if (state.last_check != 0 && now >= state.last_check && now - state.last_check < settings.check_interval.count()) {
    return state.ready.has_value();
  }
  state.last_check = now;
  save_state(updates, state);

  HttpLimits small{update::max_manifest_bytes, std::chrono::seconds(30), settings.allow_loopback_http};
  Result<std::string> manifest = http_get(settings.manifest_url, small);
  if (!manifest) return state.ready.has_value();
  HttpLimits tiny{4096, std::chrono::seconds(30), settings.allow_loopback_http};
  Result<std::string> signature = http_get(settings.manifest_url + ".sig", tiny);
  if (!signature) return state.ready.has_value();

  update::Inputs in;
  in.manifest = manifest.value();
  in.signature = signature.value();
  in.running = settings.running;
  in.seen = &state;
  in.policy = policy;
  in.scope = *scope;
  in.keys = settings.keys;
  in.verify = cng_verifier();
  in.today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  in.allow_loopback_http = settings.allow_loopback_http;
  update::Decision decision = update::decide(in);
  if (state.ready && update::withdraws(decision, *state.ready)) {
    // The publisher stopped this release: its setup goes, and with it the
    // notice and the run at the next start.
    std::error_code error;
    fs::remove_all(update::version_folder(updates, state.ready->version.to_string()), error);
    state.ready.reset();
    save_state(updates, state);
  }
  if (decision.action == update::Action::refuse || !decision.manifest) return state.ready.has_value();
  const update::Manifest& found = *decision.manifest;
  state.highest_serial = std::max(state.highest_serial, found.serial);

  if (decision.action == update::Action::download) {
    const std::string version = found.version.to_string();
    const fs::path folder = update::version_folder(updates, version);
    const std::string name = "setup-" + version + ".exe";
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path partial = folder / (name + ".partial");
    fs::remove(partial, error);
    HttpLimits whole{found.size, std::chrono::seconds(20 * 60), settings.allow_loopback_http};
    Result<void> downloaded = http_download(found.url, partial, whole);
    std::optional<update::Sha256> digest;
    if (downloaded && fs::file_size(partial, error) == found.size && !error) digest = sha256_of_file(partial);
    bool checked = digest && *digest == found.sha256 &&
                   update::signer_accepted(found.signers, trusted_signer_certificate(partial),
                                           found.signers.empty() && same_publisher_as_running_program(partial));
    // Whole but not the publisher's: that version and hash are not fetched
    // again (a network failure is, at the next check).
    if (downloaded && !checked) state.rejected = update::RejectedSetup{found.version, found.sha256};
    // The manifest and its signature stay beside the setup: a per-machine
    // copy's elevated side checks the setup against them, not against the
    // state file.
    bool good = checked && write_whole(folder / update::manifest_file_name, in.manifest) &&
                write_whole(folder / update::signature_file_name, in.signature) &&
                ::MoveFileExW(partial.c_str(), (folder / name).c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!good) {
      fs::remove_all(folder, error);
    } else {
      state.ready =
          update::ReadySetup{found.version, name, found.size, found.sha256, decision.automatic, found.signers};
      update::remove_other_versions(updates, state);
    }
  } else if (decision.action == update::Action::install && state.ready) {
    state.ready->automatic = decision.automatic;
  }
  save_state(updates, state);
  return state.ready.has_value() && compare_precedence(state.ready->version, settings.running) > 0;
}

}  // namespace cadre::win32::updates

namespace cadre {

void start_update_checks(App&, const std::string&, UpdaterSettings settings) {
  using namespace win32::updates;
  if (settings.manifest_url.empty() || settings.keys.empty() || the_checker()) return;
  std::optional<std::filesystem::path> updates = updates_folder(settings);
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
  update::State state = load_state(checker->updates);
  if (state.ready && compare_precedence(state.ready->version, checker->settings.running) > 0) {
    ::PostMessageW(checker->messages.get(), ready_message, 0, 0);
  }
}

}  // namespace cadre
