#pragma once
// Creating a web view can fail for a moment and then work: the runtime's
// previous browser process still holds the data folder after a quick
// restart, or the runtime is being updated and the version found at start
// has gone. The runtime's reference (CreateCoreWebView2Controller, remarks)
// asks for another try on any failure but ERROR_INVALID_STATE, which says
// that the data folder is in use with other options and will stay so. Each
// try is made from a new environment, after a growing pause, a bounded
// number of times within a bounded total time; the same bound keeps a
// creation that never completes from holding a hidden window for ever.
// Once a web view exists and its runtime goes away, it is created again, but
// only a few times a minute. The caller hands in the time, so that a test
// decides how much of it passes.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace cadre {

// Whether a failed creation of a WebView2 environment or controller is
// worth another try: every failure but HRESULT_FROM_WIN32(ERROR_INVALID_STATE)
// (0x8007139F). A success code is no failure to retry.
bool webview2_failure_is_retryable(std::uint32_t hresult);

class CreationRetry {
 public:
  using Clock = std::chrono::steady_clock;

  struct Limits {
    // From the first attempt: no attempt starts after it, and the creation
    // as a whole is given up when it is reached.
    Clock::duration total = std::chrono::seconds(30);
    // The pause after the first failure; it doubles after each further one.
    Clock::duration first_pause = std::chrono::milliseconds(250);
    Clock::duration longest_pause = std::chrono::seconds(4);
    // Attempts in all, the first one included.
    int attempts = 5;
  };

  explicit CreationRetry(Clock::time_point start) : CreationRetry(start, Limits{}) {}
  CreationRetry(Clock::time_point start, Limits limits);

  Clock::time_point deadline() const { return deadline_; }
  bool expired(Clock::time_point now) const { return now >= deadline_; }

  // After an attempt failed at `now`: when to start the next one, or nothing
  // when the failure is final (not retryable, the attempts are used up, or
  // the next attempt would start at or after the deadline).
  std::optional<Clock::time_point> after_failure(bool retryable, Clock::time_point now);

 private:
  Clock::time_point deadline_;
  Clock::duration next_pause_;
  Clock::duration longest_pause_;
  int attempts_left_;
};

// At most `count` re-creations within any `period`.
class RecreationLimit {
 public:
  using Clock = std::chrono::steady_clock;

  explicit RecreationLimit(std::size_t count = 3, Clock::duration period = std::chrono::seconds(60))
      : count_(count), period_(period) {}

  // True, and counted, when a re-creation at `now` stays within the limit.
  bool allow(Clock::time_point now);

 private:
  std::size_t count_;
  Clock::duration period_;
  std::deque<Clock::time_point> recent_;
};

}  // namespace cadre
