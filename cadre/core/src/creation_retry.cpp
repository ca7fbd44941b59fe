/*
 * Limits repeated attempts in two ways: growing pauses up to a total deadline, and a count of
 * starts within a sliding period.
 */
#include "cadre/creation_retry.hpp"

#include <algorithm>

namespace cadre {

bool is_transient_webview2_failure(std::uint32_t hresult) {
  switch (hresult) {
    case 0x8007139Fu:  // ERROR_INVALID_STATE
    case 0x800700AAu:  // ERROR_BUSY
    case 0x800705B4u:  // ERROR_TIMEOUT
      return true;
    default:
      return false;
  }
}

CreationRetry::CreationRetry(Clock::time_point start, Limits limits)
    : deadline_(start + limits.total), next_pause_(limits.first_pause), longest_pause_(limits.longest_pause) {}

// With a first pause of 100 ms and a longest of 300, the pauses are 100, 200, 300, 300. A retry
// that would fall on or after the deadline is not offered.
std::optional<CreationRetry::Clock::time_point> CreationRetry::after_failure(bool transient, Clock::time_point now) {
  if (!transient) return std::nullopt;
  const Clock::time_point next = now + next_pause_;
  if (next >= deadline_) return std::nullopt;
  next_pause_ = std::min(next_pause_ * 2, longest_pause_);
  return next;
}

bool RecreationLimit::allow(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= period_) recent_.pop_front();
  // A refused attempt is not recorded, so asking again does not lengthen the wait.
  if (recent_.size() >= count_) return false;
  recent_.push_back(now);
  return true;
}

}  // namespace cadre
