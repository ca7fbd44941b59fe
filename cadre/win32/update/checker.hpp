#pragma once
// The checks while the program runs: a timer on a message-only window, a
// worker thread per check, and the notice when a setup is ready.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "cadre/updater.hpp"
#include "handles.hpp"
#include "question_window.hpp"

namespace cadre::win32::updates {

// Posted to the checker's window when a setup is ready to be offered.
inline constexpr UINT ready_message = WM_APP + 40;

struct Checker {
  UpdaterSettings settings;
  std::filesystem::path updates;
  HWND owner = nullptr;
  UniqueWindow messages;
  std::atomic<bool> busy{false};
  bool first_tick = true;
  bool notice_shown = false;
  std::unique_ptr<QuestionWindow> notice;
};

// One checker per process; the worker thread holds it too, so it outlives
// whichever ends last.
std::shared_ptr<Checker>& the_checker();

// Runs on a worker thread. True when a setup is ready to be offered.
bool check_once(const UpdaterSettings& settings, const std::filesystem::path& updates);

}  // namespace cadre::win32::updates
