#include "cadre/download_progress.hpp"

namespace cadre {

bool DownloadProgress::running(std::int64_t bytes_received, Clock::time_point now) {
  if (bytes_received != bytes_) {
    // The first reading counts as a start, not as progress made since it.
    if (bytes_ >= 0) last_change_ = now;
    bytes_ = bytes_received;
  }
  return now - last_change_ < stall_limit_;
}

}  // namespace cadre
