#pragma once
// Shows the notices of ended downloads (cadre/download_notices.hpp) through
// the desktop's notification service, org.freedesktop.Notifications on the
// session bus; its action shows the file in its folder. Without a session
// bus or a notification service nothing is shown, and nothing else changes.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cadre/download_notices.hpp"

namespace cadre::gtk {

class DownloadNotifier {
 public:
  static std::shared_ptr<DownloadNotifier> create(DownloadNoticeTexts texts);
  virtual ~DownloadNotifier() = default;

  // A download ended; see DownloadNotices::ended.
  virtual void ended(bool success, std::string name, std::optional<std::filesystem::path> written) = 0;
};

}  // namespace cadre::gtk
