#pragma once
// Shows the notices of ended downloads (cadre/download_notices.hpp) as
// balloons of a notification-area icon, which Windows 10 and 11 show as
// toasts; a click on one shows the file selected in its Explorer folder.
// Where the shell has no notification area nothing is shown, and nothing
// else changes.
#include <windows.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cadre/download_notices.hpp"

namespace cadre::win32 {

class DownloadNotifier {
 public:
  // `owner` lends its icon to the notification area.
  static std::unique_ptr<DownloadNotifier> create(HWND owner, DownloadNoticeTexts texts);
  virtual ~DownloadNotifier() = default;

  // A download ended; see DownloadNotices::ended.
  virtual void ended(bool success, std::string name, std::optional<std::filesystem::path> written) = 0;
};

}  // namespace cadre::win32
