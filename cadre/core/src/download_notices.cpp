/*
 * Turns ended downloads into notices that do not come faster than a set interval. The first is
 * shown at once; those that end too soon after a notice wait and are later merged into one. The
 * class has no timer, so the caller must ask due() for the time and call flush() then.
 */
#include "cadre/download_notices.hpp"

namespace cadre {
namespace {

// More names than this make a notice too long to read at a glance.
constexpr std::size_t names_shown = 4;

// Only the first placeholder is replaced; a text without one comes back unchanged.
std::string counted(const std::string& text, std::size_t count) {
  std::string out = text;
  const std::string placeholder = "{count}";
  if (std::size_t at = out.find(placeholder); at != std::string::npos) {
    out.replace(at, placeholder.size(), std::to_string(count));
  }
  return out;
}

}  // namespace

DownloadNotices::DownloadNotices(DownloadNoticeTexts texts, Clock::duration interval)
    : texts_(std::move(texts)), interval_(interval) {}

std::optional<DownloadNotice> DownloadNotices::ended(bool success, std::string name,
                                                     std::optional<std::filesystem::path> written,
                                                     Clock::time_point now) {
  // A failed download must not offer a file to reveal, whatever path was passed in.
  if (!success) written.reset();
  Ended one{success, std::move(name), std::move(written)};
  // While others wait, a new one joins them even if the interval has passed, so it cannot overtake
  // them. With an interval of 5 s and a notice at 10 s, a download ending at 12 s waits until 15
  // s.
  if (waiting_.empty() && (!last_shown_ || now - *last_shown_ >= interval_)) {
    last_shown_ = now;
    return notice_of({one});
  }
  waiting_.push_back(std::move(one));
  return std::nullopt;
}

std::optional<DownloadNotices::Clock::time_point> DownloadNotices::due() const {
  if (waiting_.empty()) return std::nullopt;
  return last_shown_ ? *last_shown_ + interval_ : Clock::time_point{};
}

std::optional<DownloadNotice> DownloadNotices::flush(Clock::time_point now) {
  std::optional<Clock::time_point> when = due();
  if (!when || now < *when) return std::nullopt;
  DownloadNotice notice = notice_of(waiting_);
  waiting_.clear();
  last_shown_ = now;
  return notice;
}

DownloadNotice DownloadNotices::notice_of(const std::vector<Ended>& ended) const {
  std::vector<const Ended*> finished;
  std::vector<const Ended*> failed;
  for (const Ended& one : ended) (one.success ? finished : failed).push_back(&one);

  auto names = [](const std::vector<const Ended*>& list) {
    std::string text;
    std::size_t shown = 0;
    for (const Ended* one : list) {
      if (one->name.empty()) continue;
      // The fifth name becomes an ellipsis: a, b, c, d, and then the sign. Nameless downloads are
      // left out of the text but still count in the title.
      if (shown == names_shown) {
        text += ", \xE2\x80\xA6";  // …
        break;
      }
      if (shown++) text += ", ";
      text += one->name;
    }
    return text;
  };
  auto title_of = [this](std::size_t count, bool success) {
    if (count == 1) return success ? texts_.finished : texts_.failed;
    return counted(success ? texts_.finished_many : texts_.failed_many, count);
  };

  DownloadNotice notice;
  for (const Ended* one : finished) {
    // Later entries overwrite earlier ones, so the notice reveals the last finished download that
    // has a path.
    if (one->written) notice.reveal = one->written;
  }
  if (failed.empty()) {
    notice.title = title_of(finished.size(), true);
    notice.body = names(finished);
  } else if (finished.empty()) {
    notice.title = title_of(failed.size(), false);
    notice.body = names(failed);
  } else {
    // Both: the files that came, then how many did not.
    notice.title = title_of(finished.size(), true);
    notice.body = names(finished) + "\n" + title_of(failed.size(), false);
  }
  return notice;
}

}  // namespace cadre
