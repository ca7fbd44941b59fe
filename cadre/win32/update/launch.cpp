/*
 * Runs a downloaded setup, either at program start through apply_waiting_update or when
 * start_ready_setup is called directly. At start the order is: take the update lock, load the
 * state, settle the previous attempt, read the policy, and only then try the ready setup.
 * start_ready_setup takes no lock itself, so its caller must hold the UpdateLock while the state
 * is loaded and changed. The saved state is what one run tells the next, so the attempt is written
 * to disk before the helper is launched.
 */
#include "update/launch.hpp"

#include <windows.h>

#include "cadre/update/attempt.hpp"
#include "cadre/update/folders.hpp"
#include "handles.hpp"
#include "running_program.hpp"
#include "update/crypto.hpp"
#include "update/lock.hpp"
#include "update/paths.hpp"
#include "update/policy.hpp"
#include "update/signer.hpp"
#include "update/state_file.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;
using update::State;

// The ready setup, checked again as it is on disk now.
std::optional<fs::path> verified_ready_setup(const fs::path& updates, const State& state) {
  if (!state.ready) return std::nullopt;
  const fs::path setup = update::version_folder(updates, state.ready->version.to_string()) / state.ready->file_name;
  std::error_code error;
  // file_size runs first and sets error, which the right side then reads. This cheap test spares
  // hashing a file that is missing or cut short.
  if (fs::file_size(setup, error) != state.ready->size || error) return std::nullopt;
  std::optional<update::Sha256> digest = sha256_of_file(setup);
  if (!digest || *digest != state.ready->sha256) return std::nullopt;
  const auto& signers = state.ready->signers;
  // The publisher comparison is evaluated only when the manifest listed no signers; with a list,
  // the certificate's hash is what gets judged.
  if (!update::signer_accepted(signers, trusted_signer_certificate(setup),
                               signers.empty() && same_publisher_as_running_program(setup))) {
    return std::nullopt;
  }
  return setup;
}

}  // namespace

bool start_ready_setup(const UpdaterSettings& settings, const fs::path& updates, State& state, update::Scope scope,
                       update::Policy policy, bool asked_by_user) {
  if (!state.ready || !update::may_run(*state.ready, policy, asked_by_user)) return false;
  const std::string version = state.ready->version.to_string();
  // A setup equal to or older than the running version is dropped: with 2.1.0 running, a ready
  // 2.1.0 compares as 0 and is forgotten. So is one that has used up its attempts.
  if (compare_precedence(state.ready->version, settings.running) <= 0 ||
      state.attempts[version] >= update::max_attempts) {
    // Cleared before the cleanup and the save, so that both see a state without this setup.
    state.ready.reset();
    update::remove_other_versions(updates, state);
    save_state(updates, state);
    return false;
  }
  std::optional<fs::path> setup = verified_ready_setup(updates, state);
  if (!setup) {
    state.ready.reset();
    update::remove_other_versions(updates, state);
    std::error_code error;
    fs::remove_all(update::version_folder(updates, version), error);
    save_state(updates, state);
    return false;
  }
  // Counted before the setup runs: a setup that dies half-way still counts.
  state.attempts[version] += 1;
  // Names the folder in which the next start looks for the setup's exit code.
  state.applying = version;
  // Without a saved record the setup is not run, otherwise its attempts would go uncounted and
  // max_attempts could not stop a failing one.
  if (!save_state(updates, state)) return false;

  const fs::path folder = update::version_folder(updates, version);
  const fs::path helper = folder / helper_file;
  const fs::path program = running_program_path();
  std::error_code error;
  // A result left by an earlier attempt at this version would otherwise be read as the outcome of
  // this one.
  fs::remove(folder / update::result_file_name, error);
  // The helper runs from a copy because Windows does not let the file of a running program be
  // overwritten. FALSE lets the copy replace an earlier helper.
  bool started = ::CopyFileW(program.c_str(), helper.c_str(), FALSE) != 0;
  if (started) {
    std::wstring line = L"\"" + helper.wstring() + L"\" " + helper_switch + L" \"" + setup->wstring() + L"\" " +
                        (scope == update::Scope::per_machine ? L"machine" : L"user") + L" \"" + program.wstring() +
                        L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable buffer of line.
    started = ::CreateProcessW(helper.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.c_str(), &startup, &process) != 0;
    if (started) {
      ::CloseHandle(process.hThread);
      ::CloseHandle(process.hProcess);
    }
  }
  if (!started) {
    // No helper means no result to wait for, so the mark is withdrawn; the attempt counted above
    // stays counted.
    state.applying.reset();
    save_state(updates, state);
  }
  return started;
}

}  // namespace cadre::win32::updates

namespace cadre {

bool apply_waiting_update(const UpdaterSettings& settings) {
  using namespace win32::updates;
  if (settings.manifest_url.empty() || settings.keys.empty()) return false;
  // A start while the program already runs only hands over to it: the
  // setup could not replace a running program.
  const std::wstring instance = L"Local\\" + wide(settings.identifier) + L".instance";
  // The mutex is opened, never created, and the handle closes with this if, so the test does not
  // itself look like a running instance.
  if (win32::UniqueHandle running(::OpenMutexW(SYNCHRONIZE, FALSE, instance.c_str())); running) return false;
  std::optional<update::Scope> scope = install_scope(settings);
  if (!scope) return false;
  std::optional<std::filesystem::path> updates = updates_folder(settings);
  if (!updates) return false;
  // The helper of the previous run may still be writing the setup's result.
  UpdateLock lock(settings, 60000);
  if (!lock.held()) return false;
  update::State state = load_state(*updates);
  // Kept for comparison, so that an ordinary start with nothing to settle does not rewrite the
  // file.
  update::State before = state;
  std::optional<int> code;
  if (state.applying) code = update::read_kept_result(update::version_folder(*updates, *state.applying));
  // Settled before the policy is looked at, so the last attempt's outcome is recorded even when
  // updates are turned off.
  const update::Outcome previous = update::settle_attempt(state, settings.running, code);
  const update::Policy policy = read_policy(settings, *scope);
  if (!update::updates_enabled(policy, *scope)) {
    // Turned off: what was downloaded goes too.
    state.ready.reset();
    update::remove_other_versions(*updates, state);
    if (state != before) save_state(*updates, state);
    return false;
  }
  // The start right after a failed or postponed setup (often the one its
  // helper made) is the program as usual; the next start may try again.
  bool settled = previous == update::Outcome::none || previous == update::Outcome::installed;
  if (settled && start_ready_setup(settings, *updates, state, *scope, policy, false)) {
    return true;
  }
  if (state != before) save_state(*updates, state);
  update::remove_other_versions(*updates, state);
  return false;
}

}  // namespace cadre
