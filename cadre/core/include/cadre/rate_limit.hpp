#pragma once
// Bounds how often something may happen: a burst at once, then a steady rate,
// everything beyond refused. The caller hands in the time, so that a test
// decides how much of it passes.
#include <chrono>

namespace cadre {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  // Up to `burst` (at least 1) events at once, then one per `interval`: each
  // interval without events gives back room for one, up to `burst`.
  RateLimit(int burst, Clock::duration interval);

  // True when an event at `now` is let through, and counts it; false, and
  // nothing changes, when it is refused.
  bool allow(Clock::time_point now);

 private:
  Clock::duration interval_;
  Clock::duration window_;  // burst × interval
  // When the events let through so far would be paid off at the steady rate.
  Clock::time_point paid_off_;
};

}  // namespace cadre
