#pragma once
// Whether a download the runtime still calls "in progress" is running for
// the user's purposes. The runtime does not always report a download's end
// (StateChanged is not raised for every download), so its state is read
// again whenever it matters, and a download whose received bytes have not
// moved for a long while is no reason to hold a window's close: the user
// is not asked about it, and closing cancels it like any other. The caller
// hands in the time, so that a test decides how much of it passes.
#include <chrono>
#include <cstdint>

namespace cadre {

class DownloadProgress {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DownloadProgress(Clock::time_point started, Clock::duration stall_limit = std::chrono::minutes(5))
      : last_change_(started), stall_limit_(stall_limit) {}

  // The bytes received so far, as read at `now`; true while the download
  // counts as running (bytes moved within the stall limit).
  bool running(std::int64_t bytes_received, Clock::time_point now);

 private:
  std::int64_t bytes_ = -1;
  Clock::time_point last_change_;
  Clock::duration stall_limit_;
};

}  // namespace cadre
