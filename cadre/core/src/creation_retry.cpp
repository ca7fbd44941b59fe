#include "cadre/creation_retry.hpp"

#include <algorithm>

namespace cadre {

bool webview2_failure_is_retryable(std::uint32_t hresult) {
  constexpr std::uint32_t invalid_state = 0x8007139Fu;  // HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
  const bool failed = (hresult & 0x80000000u) != 0;
  return failed && hresult != invalid_state;
}

CreationRetry::CreationRetry(Clock::time_point start, Limits limits)
    : deadline_(start + limits.total),
      next_pause_(limits.first_pause),
      longest_pause_(limits.longest_pause),
      attempts_left_(limits.attempts - 1) {}

std::optional<CreationRetry::Clock::time_point> CreationRetry::after_failure(bool retryable, Clock::time_point now) {
  if (!retryable || attempts_left_ <= 0) return std::nullopt;
  --attempts_left_;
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
