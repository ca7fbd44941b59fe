// Crash capture on Windows. A dump is best written from outside the process
// that failed: the program starts a copy of itself as a watcher, which waits
// on it at no cost; the program's unhandled-exception, terminate and abort
// handlers tell the watcher where the exception is (shared memory and an
// event) and wait while it writes the minidump and the report beside it.
#include "cadre/crash_capture.hpp"

#include <windows.h>
#include <dbghelp.h>
#include <shellapi.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <string>

#include "cadre/crash_report.hpp"
#include "environment_options.hpp"
#include "handles.hpp"
#include "running_program.hpp"

namespace cadre {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t watcher_switch[] = L"--cadre-crash-watcher";
// The exception codes of the crashes that raise none.
constexpr DWORD terminate_code = 0xE0000001;
constexpr DWORD abort_code = 0xE0000002;

struct Shared {
  DWORD thread_id;
  DWORD exception_code;
  std::uint64_t exception_pointers;  // in the program's address space
  wchar_t folder[1024];
  char head[512];  // "version ...\nsendable ...\n"
};

Shared* shared = nullptr;
HANDLE crashed = nullptr;
HANDLE written = nullptr;
HANDLE watcher = nullptr;
LONG signalled = 0;
bool installed = false;
std::string version_text;
bool reports_sendable = false;
fs::path report_folder;
bool engine_reports_ours = false;

// Runs on the failing thread: hands the exception to the watcher, waits for
// the dump, and ends the process (no system crash dialog after it).
[[noreturn]] void report_and_end(EXCEPTION_POINTERS* pointers, DWORD code) {
  if (::InterlockedExchange(&signalled, 1) == 0 && shared) {
    shared->thread_id = ::GetCurrentThreadId();
    shared->exception_code = code;
    shared->exception_pointers = reinterpret_cast<std::uintptr_t>(pointers);
    ::SetEvent(crashed);
    // Until the dump is written, or the watcher is gone.
    HANDLE either[] = {written, watcher};
    ::WaitForMultipleObjects(2, either, FALSE, 60000);
  } else {
    // Another thread is already being reported.
    ::Sleep(60000);
  }
  ::TerminateProcess(::GetCurrentProcess(), code);
  for (;;) ::Sleep(INFINITE);
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* pointers) {
  report_and_end(pointers, pointers && pointers->ExceptionRecord ? pointers->ExceptionRecord->ExceptionCode : 0);
}

// A crash without an exception: this thread's context as one.
[[noreturn]] void report_here(DWORD code) {
  CONTEXT context{};
  ::RtlCaptureContext(&context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = code;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
#if defined(_M_X64) || defined(__x86_64__)
  record.ExceptionAddress = reinterpret_cast<void*>(context.Rip);
#endif
  EXCEPTION_POINTERS pointers{&record, &context};
  report_and_end(&pointers, code);
}

[[noreturn]] void on_terminate() { report_here(terminate_code); }
void on_abort(int) { report_here(abort_code); }

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
  return text;
}

// --- the watcher --------------------------------------------------------------

using WriteDump = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);
using SetSymbolOptions = DWORD(WINAPI*)(DWORD);

bool write_dump(HANDLE process, DWORD process_id, const Shared& at, const fs::path& target) {
  wchar_t system[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  // From the system folder only, and only here: the program never loads it.
  HMODULE dbghelp = ::LoadLibraryW((std::wstring(system, length) + L"\\dbghelp.dll").c_str());
  auto write = dbghelp ? reinterpret_cast<WriteDump>(reinterpret_cast<void*>(::GetProcAddress(dbghelp, "MiniDumpWriteDump")))
                       : nullptr;
  if (!write) return false;
  // A dump needs no symbols. Some dbghelp implementations (Wine's) read every
  // module's debug information while writing one unless told to wait, and
  // fail on a CodeView record whose PDB is nowhere (ours: the linker's build
  // id), ending the watcher before the dump is written.
  if (auto set_options = reinterpret_cast<SetSymbolOptions>(
          reinterpret_cast<void*>(::GetProcAddress(dbghelp, "SymSetOptions")))) {
    set_options(SYMOPT_DEFERRED_LOADS);
  }
  const fs::path partial = target.wstring() + L".partial";
  win32::UniqueHandle file(::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release_ownership();
    return false;
  }
  MINIDUMP_EXCEPTION_INFORMATION exception{};
  exception.ThreadId = at.thread_id;
  exception.ExceptionPointers = reinterpret_cast<PEXCEPTION_POINTERS>(static_cast<std::uintptr_t>(at.exception_pointers));
  exception.ClientPointers = TRUE;
  // Stacks, threads and modules: no heap, no page contents beyond the stacks.
  const auto kind = static_cast<MINIDUMP_TYPE>(MiniDumpNormal | MiniDumpWithThreadInfo | MiniDumpWithUnloadedModules);
  const bool done = write(process, process_id, file.get(), kind, at.exception_pointers ? &exception : nullptr,
                          nullptr, nullptr) != FALSE;
  file.reset();
  std::error_code error;
  if (done) fs::rename(partial, target, error);
  else fs::remove(partial, error);
  return done && !error;
}

void write_text(const fs::path& target, const std::string& text) {
  const fs::path partial = target.wstring() + L".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) return;
  }
  std::error_code ignored;
  fs::rename(partial, target, ignored);
}

[[noreturn]] void watch(HANDLE mapping, HANDLE crash_event, HANDLE done_event, HANDLE process) {
  auto* at = static_cast<Shared*>(::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, sizeof(Shared)));
  if (!at) std::exit(0);
  // Nothing of the program's start-up is needed while it waits.
  ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  HANDLE both[] = {crash_event, process};
  if (::WaitForMultipleObjects(2, both, FALSE, INFINITE) != WAIT_OBJECT_0) std::exit(0);  // the program ended

  const Shared seen = *at;
  const DWORD process_id = ::GetProcessId(process);
  const fs::path folder(std::wstring(seen.folder, ::wcsnlen(seen.folder, std::size(seen.folder))));
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const std::wstring name = std::to_wstring(now) + L"-" + std::to_wstring(process_id);
  write_dump(process, process_id, seen, folder / (name + L".dmp"));

  std::string text(crash::report_magic);
  if (seen.exception_code == terminate_code) {
    text += "\nkind terminate\nsignal 0\nreason std::terminate";
  } else if (seen.exception_code == abort_code) {
    text += "\nkind signal\nsignal " + std::to_string(SIGABRT) + "\nreason SIGABRT";
  } else {
    text += "\nkind exception\nsignal 0\nreason exception " + hex(seen.exception_code);
  }
  text += "\ntime " + std::to_string(now) + "\n";
  text.append(seen.head, ::strnlen(seen.head, sizeof seen.head));
  write_text(folder / (name + L".report"), text);
  ::SetEvent(done_event);
  std::exit(0);
}

HANDLE handle_argument(const wchar_t* text) {
  std::uintptr_t value = 0;
  for (; *text >= L'0' && *text <= L'9'; ++text) value = value * 10 + static_cast<std::uintptr_t>(*text - L'0');
  return reinterpret_cast<HANDLE>(value);
}

std::wstring handle_text(HANDLE handle) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace

void keep_engine_crash_reports(bool ours) { engine_reports_ours = ours; }

namespace win32 {
bool engine_crash_reports_ours() { return engine_reports_ours; }
}  // namespace win32

void run_crash_watcher_if_asked() {
  int count = 0;
  LPWSTR* arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments) return;
  const bool asked = count == 6 && std::wstring_view(arguments[1]) == watcher_switch;
  if (!asked) {
    ::LocalFree(arguments);
    return;
  }
  HANDLE handles[4];
  for (int i = 0; i < 4; ++i) handles[i] = handle_argument(arguments[i + 2]);
  ::LocalFree(arguments);
  watch(handles[0], handles[1], handles[2], handles[3]);
}

Result<void> install_crash_capture(const CrashCapture& capture) {
  if (installed) return {};
  std::error_code error;
  fs::create_directories(capture.folder, error);
  if (error) return Error{"crash reports: cannot make " + capture.folder.string() + ": " + error.message()};
  const std::wstring folder = capture.folder.wstring();
  if (folder.size() + 1 > std::size(Shared{}.folder)) return Error{"crash reports: folder path too long"};

  // Handed to the watcher only, which inherits them.
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  win32::UniqueHandle mapping(
      ::CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, 0, sizeof(Shared), nullptr));
  win32::UniqueHandle crash_event(::CreateEventW(&inherited, FALSE, FALSE, nullptr));
  win32::UniqueHandle done_event(::CreateEventW(&inherited, FALSE, FALSE, nullptr));
  HANDLE self = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentProcess(), ::GetCurrentProcess(), &self,
                    PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | PROCESS_DUP_HANDLE | SYNCHRONIZE, TRUE, 0);
  win32::UniqueHandle self_handle(self);
  if (!mapping || !crash_event || !done_event || !self_handle) {
    return Error{"crash reports: no watcher (error " + std::to_string(::GetLastError()) + ")"};
  }
  auto* view = static_cast<Shared*>(::MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(Shared)));
  if (!view) return Error{"crash reports: no shared memory"};
  std::memset(view, 0, sizeof *view);
  std::memcpy(view->folder, folder.c_str(), folder.size() * sizeof(wchar_t));
  version_text = capture.version;
  for (char& c : version_text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::string head = "version " + version_text + "\nsendable " + (capture.sendable ? "1" : "0") + "\n";
  std::memcpy(view->head, head.data(), std::min(head.size(), sizeof view->head - 1));

  const std::wstring program = win32::running_program_path();
  std::wstring line = L"\"" + program + L"\" " + watcher_switch + L" " + handle_text(mapping.get()) + L" " +
                      handle_text(crash_event.get()) + L" " + handle_text(done_event.get()) + L" " +
                      handle_text(self_handle.get());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &started)) {
    ::UnmapViewOfFile(view);
    return Error{"crash reports: the watcher did not start (error " + std::to_string(::GetLastError()) + ")"};
  }
  ::CloseHandle(started.hThread);
  watcher = started.hProcess;
  // The watcher has its copies; ours stay for the life of the process, and
  // go to no other program it starts.
  ::SetHandleInformation(crash_event.get(), HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(done_event.get(), HANDLE_FLAG_INHERIT, 0);
  shared = view;
  crashed = crash_event.release_ownership();
  written = done_event.release_ownership();
  installed = true;
  reports_sendable = capture.sendable;
  report_folder = capture.folder;

  ::SetUnhandledExceptionFilter(on_unhandled_exception);
  std::set_terminate(on_terminate);
  std::signal(SIGABRT, on_abort);
  return {};
}

void refresh_crash_modules() {
  // The dump lists the modules loaded when the program crashed.
}

void record_web_process_end(std::string_view reason, std::string_view page_address,
                            const fs::path& engine_dumps) {
  if (!installed) return;
  crash::Report report;
  report.kind = "web-process";
  report.reason = std::string(reason);
  report.origin = crash::scrub_address(page_address);
  report.version = version_text;
  report.time = static_cast<std::int64_t>(std::time(nullptr));
  report.sendable = reports_sendable;
  const std::wstring name = std::to_wstring(report.time) + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-web";
  // The engine writes its dump before it tells of the failure; its folder
  // may hold older ones too (the runtime's reference page says so), so only
  // the newest of the last minutes is taken. It stays where it is: the
  // folder is the engine's.
  if (!engine_dumps.empty()) {
    std::error_code error;
    fs::path newest;
    fs::file_time_type newest_time{};
    const auto recent = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    // The folder, and one level of folders in it.
    auto look = [&](const fs::path& folder, auto& again, bool deeper) -> void {
      for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (deeper && entry.is_directory(error)) again(entry.path(), again, false);
        if (entry.path().extension() != ".dmp" || !entry.is_regular_file(error)) continue;
        const fs::file_time_type written_at = entry.last_write_time(error);
        if (!error && written_at > recent && (newest.empty() || written_at > newest_time)) {
          newest = entry.path();
          newest_time = written_at;
        }
      }
    };
    look(engine_dumps, look, true);
    if (!newest.empty()) fs::copy_file(newest, report_folder / (name + L".dmp"), fs::copy_options::skip_existing, error);
  }
  write_text(report_folder / (name + L".report"), crash::serialise(report));
}

}  // namespace cadre
