#pragma once
// What the user is told when downloads end: a desktop notification per
// download, but at most one per interval, so that a burst of downloads
// becomes one grouped notice ("3 downloads complete") rather than a burst of
// notifications. The backends only show what this decides. The caller hands
// in the time, so that a test decides how much of it passes.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cadre {

// The application's words. In the two "_many" texts, "{count}" stands for
// the number of downloads.
struct DownloadNoticeTexts {
  std::string finished = "Download complete";  // one download; the notice's body is the file's name
  std::string failed = "Download failed";
  std::string finished_many = "{count} downloads complete";
  std::string failed_many = "{count} downloads failed";
  std::string show_in_folder = "Show in folder";  // the label of the notice's action
};

struct DownloadNotice {
  std::string title;
  std::string body;
  // The file the notice's action shows in its folder: the last one written;
  // none when every download of the notice failed.
  std::optional<std::filesystem::path> reveal;
};

class DownloadNotices {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DownloadNotices(DownloadNoticeTexts texts, Clock::duration interval = std::chrono::seconds(1));

  const DownloadNoticeTexts& texts() const { return texts_; }

  // A download ended at `now`: `name` is its file's name (may be empty when
  // it failed before it had one), `written` the file when it succeeded.
  // Returns the notice to show at once, or nothing when the download waits
  // for a grouped notice; `due()` then says when to call `flush`.
  std::optional<DownloadNotice> ended(bool success, std::string name,
                                      std::optional<std::filesystem::path> written, Clock::time_point now);

  // When the downloads that wait may be shown; nothing when none waits.
  std::optional<Clock::time_point> due() const;

  // The grouped notice of the downloads that wait, once due (nothing
  // before, or when none waits).
  std::optional<DownloadNotice> flush(Clock::time_point now);

 private:
  struct Ended {
    bool success;
    std::string name;
    std::optional<std::filesystem::path> written;
  };
  DownloadNotice notice_of(const std::vector<Ended>& ended) const;

  DownloadNoticeTexts texts_;
  Clock::duration interval_;
  std::optional<Clock::time_point> last_shown_;
  std::vector<Ended> waiting_;
};

}  // namespace cadre
