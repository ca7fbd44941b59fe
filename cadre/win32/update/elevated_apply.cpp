/*
 * Turns a request to apply an update into an exit code: the running setup's handle, as valid in
 * the waiting process, or a refusal. The request passes the installation's scope and policy and
 * the kind of drive it names before anything is created. Then the files are copied under lock, and
 * the checks and the start use those copies, so a later change to the source files does not affect
 * what runs. Cleanup and the hand-over come after the start.
 */
#include "update/elevated_apply.hpp"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <string>

#include "cadre/win_cmdline.hpp"
#include "handles.hpp"
#include "update/admin_folder.hpp"
#include "update/crypto.hpp"
#include "update/locked_copy.hpp"
#include "update/paths.hpp"
#include "update/policy.hpp"
#include "update/signer.hpp"
#include "wide.hpp"

namespace cadre::win32::updates {
namespace {

namespace fs = std::filesystem;
using update::ApplyVerdict;

// This process's environment with TEMP and TMP set to `temporary`: the
// setup unpacks what it runs there, in the administrators' folder rather
// than in the user's own temporary folder.
std::wstring environment_with_temporary(const std::wstring& temporary) {
  std::wstring block;
  if (LPWCH strings = ::GetEnvironmentStringsW()) {
    for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1) {
      const std::wstring_view whole = entry;
      // The search begins at index 1 because Windows keeps entries such as "=C:=C:\work", whose
      // name, "=C:", itself starts with an equals sign.
      std::wstring name(whole.substr(0, whole.find(L'=', 1)));
      // Windows ignores case in variable names, so "Temp" must be dropped as well, or the block
      // would hold two values for one name.
      for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
      if (name == L"TEMP" || name == L"TMP") continue;
      block.append(entry).push_back(L'\0');
    }
    ::FreeEnvironmentStringsW(strings);
  }
  for (const wchar_t* name : {L"TEMP=", L"TMP="}) block.append(name).append(temporary).push_back(L'\0');
  // Each entry ends with its own null; this extra one ends the block.
  block.push_back(L'\0');
  return block;
}

// Gives an empty handle when the process cannot be started or when `temp` cannot be created, which
// includes a `temp` that already exists.
UniqueHandle start_setup(const AdminFolder& folder, const LockedCopy& setup) {
  const fs::path temporary = folder.path / L"temp";
  // Inherits the folder's protected DACL.
  if (!::CreateDirectoryW(temporary.c_str(), nullptr)) return {};
  const std::u16string arguments[] = {u"/S", u"/UPDATE", u"/ALLUSERS"};
  std::u16string line16 = windows_command_line(to_u16(setup.path.wstring()), arguments);
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring line(line16.begin(), line16.end());
  std::wstring environment = environment_with_temporary(temporary.wstring());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(setup.path.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.data(), folder.path.c_str(), &startup, &process)) {
    return {};
  }
  ::CloseHandle(process.hThread);
  return UniqueHandle(process.hProcess);
}

// The setup's handle in the waiting process, with only the rights to wait
// for it and read its exit code; 0 when it cannot be handed over.
std::uint32_t hand_over(HANDLE setup, std::uint32_t caller) {
  UniqueHandle waiting(::OpenProcess(PROCESS_DUP_HANDLE, FALSE, caller));
  if (!waiting) return 0;
  HANDLE theirs = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), setup, waiting.get(), &theirs,
                         SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, 0)) {
    return 0;
  }
  // Windows handles have at most 32 significant bits, so one fits in an exit code even from a
  // 64-bit process.
  auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(theirs));
  // The waiting helper puts the exit code through the same test and takes a value that fails it
  // for a refusal, so such a duplicate is closed again in that process.
  if (!update::handed_handle(value)) {
    ::DuplicateHandle(waiting.get(), theirs, nullptr, nullptr, 0, FALSE, DUPLICATE_CLOSE_SOURCE);
    return 0;
  }
  return value;
}

// Up to the making of the folder a refusal returns at once. From there on the outcome is kept in
// `verdict` instead, so that every path reaches the cleanup below.
std::uint32_t apply(const UpdaterSettings& settings, const update::ApplyRequest& request) {
  auto refused = [](ApplyVerdict verdict) { return update::refusal_exit_code(verdict); };
  // Only the per-machine installation, where its administrators turned
  // updates on, applies an update this way.
  if (install_scope(settings) != update::Scope::per_machine) return refused(ApplyVerdict::not_per_machine);
  if (!update::updates_enabled(read_policy(settings, update::Scope::per_machine), update::Scope::per_machine)) {
    return refused(ApplyVerdict::turned_off);
  }
  const fs::path source(std::wstring(request.folder.begin(), request.folder.end()));
  // A network drive mapped in this session would have this process sign in
  // to its server, as a share would.
  if (::GetDriveTypeW(source.root_path().c_str()) == DRIVE_REMOTE) return refused(ApplyVerdict::bad_request);
  std::optional<AdminFolder> folder = make_admin_folder(wide(settings.identifier) + L"-update");
  if (!folder) return refused(ApplyVerdict::no_admin_folder);

  const std::wstring setup_name(request.setup_name.begin(), request.setup_name.end());
  std::optional<LockedCopy> manifest =
      copy_locked(source / update::manifest_file_name, folder->path / update::manifest_file_name,
                  update::max_manifest_bytes);
  std::optional<LockedCopy> signature =
      copy_locked(source / update::signature_file_name, folder->path / update::signature_file_name,
                  update::max_signature_bytes);
  // The copy gets a fixed name, whatever the request calls the setup.
  std::optional<LockedCopy> setup = copy_locked(source / setup_name, folder->path / L"setup.exe",
                                                update::max_setup_bytes);
  std::optional<std::string> manifest_bytes = manifest ? read_whole(*manifest) : std::nullopt;
  std::optional<std::string> signature_bytes = signature ? read_whole(*signature) : std::nullopt;
  // This stands when one of the three copies fails or the manifest or signature cannot be read;
  // the check runs only with all three at hand.
  ApplyVerdict verdict = ApplyVerdict::unreadable_file;
  if (manifest_bytes && signature_bytes && setup) {
    update::ApplyCheck check;
    check.manifest = *manifest_bytes;
    check.signature = *signature_bytes;
    check.keys = settings.keys;
    check.verify = cng_verifier();
    check.installed = settings.running;
    check.today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    check.allow_loopback_http = settings.allow_loopback_http;
    // Size, hash and signer are taken from the locked copy, the same file that is started below.
    check.setup_size = setup->size;
    check.setup_sha256 = sha256_of_copy(*setup);
    check.setup_signer = trusted_signer_certificate(setup->path);
    check.same_publisher_as_installed = same_publisher_as_running_program(setup->path);
    verdict = update::check_setup_to_apply(check);
  }
  for (std::optional<LockedCopy>* done : {&manifest, &signature}) {
    if (!*done) continue;
    // The path is saved first because the reset destroys the object holding it, and the copy is
    // let go before its file is deleted.
    const fs::path path = (*done)->path;
    done->reset();
    ::DeleteFileW(path.c_str());
  }
  UniqueHandle process;
  if (verdict == ApplyVerdict::apply) {
    process = start_setup(*folder, *setup);
    if (!process) verdict = ApplyVerdict::not_started;
  }
  // The copy stays locked until the setup's image is mapped.
  setup.reset();
  remove_admin_folder(*folder, static_cast<bool>(process));
  // Without a process `verdict` is never `apply`: either the check refused, or a failed start
  // changed it to `not_started`.
  if (!process) return refused(verdict);
  std::uint32_t handed = hand_over(process.get(), request.caller);
  return handed ? handed : refused(ApplyVerdict::not_started);
}

}  // namespace

void run_elevated_apply(const UpdaterSettings& settings, const update::ApplyRequest& request) {
  // std::exit does not destroy the locals of functions still running; `apply` has returned by
  // then, so its handles are already closed.
  std::exit(static_cast<int>(apply(settings, request)));
}

}  // namespace cadre::win32::updates
