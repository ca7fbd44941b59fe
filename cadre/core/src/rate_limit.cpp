#include "cadre/rate_limit.hpp"

#include <algorithm>

namespace cadre {

RateLimit::RateLimit(int burst, Clock::duration interval)
    : interval_(interval), window_(interval * std::max(burst, 1)), paid_off_(Clock::time_point::min()) {}

bool RateLimit::allow(Clock::time_point now) {
  // Each event adds one interval of debt, and time pays it off; an event is
  // refused when it would take the debt past the burst's worth.
  const Clock::time_point paid_off = std::max(paid_off_, now) + interval_;
  if (paid_off - now > window_) return false;
  paid_off_ = paid_off;
  return true;
}

}  // namespace cadre
