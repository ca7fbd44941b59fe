#pragma once
// Writing a crash report when the program dies, and the web process's end.
// Linux: a fatal-signal and std::terminate handler writes the report with
// async-signal-safe calls only. Windows: a copy of the program started as a
// watcher writes a minidump ("<name>.dmp", beside "<name>.report") when the
// program's unhandled-exception, terminate or abort handler signals it.
#include <filesystem>
#include <string>
#include <string_view>

#include "cadre/result.hpp"

namespace cadre {

struct CrashCapture {
  std::filesystem::path folder;  // made if missing
  std::string version;
  // Whether the reports written from now on may ever be sent.
  bool sendable = false;
  // Replaced by "~" in the module names the reports hold.
  std::string home;
};

// Windows, first thing in the program: in the copy started as the watcher,
// waits for the program to crash or end, then ends the process; returns
// otherwise. Nothing elsewhere.
void run_crash_watcher_if_asked();

// Windows: whether the engine's own crash dumps are kept for the program
// (the runtime then sends none to its maker): only once the user or the
// administrator has chosen to send the program's reports. Call before the
// first window. Nothing elsewhere.
void keep_engine_crash_reports(bool ours);

// Installs the handlers once; call it after the web engine has started, so
// that its own handlers are chained with rather than replaced. The handlers
// stay for the life of the process.
Result<void> install_crash_capture(const CrashCapture& capture);
// Reads again which libraries are loaded (some are loaded late).
void refresh_crash_modules();
// Records that the web engine's process ended: "crashed" or "memory-limit",
// with the address of the page it showed (only its origin is kept).
// `engine_dumps` (Windows) is the folder the engine writes its own minidumps
// to: a copy of the one it has just written goes with the report. Nothing
// when capture is not installed.
void record_web_process_end(std::string_view reason, std::string_view page_address,
                            const std::filesystem::path& engine_dumps = {});

}  // namespace cadre
