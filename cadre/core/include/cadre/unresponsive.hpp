#pragma once
// When to ask the user about a page whose process has stopped answering. A
// long computation looks the same as a hang from outside, and reloading
// would lose its work: so nothing is reloaded without asking, and the user
// is asked only once the page has been silent for a while. The question
// goes by itself when the page answers again; "wait" asks again after the
// same while, if the page is still silent.
//
// The caller hands in the time, so that a test decides how much of it passes.
#include <chrono>
#include <optional>

namespace cadre {

enum class UnresponsiveAction { nothing, show_question, hide_question };

class UnresponsivePolicy {
 public:
  using Clock = std::chrono::steady_clock;

  explicit UnresponsivePolicy(Clock::duration threshold = std::chrono::seconds(10)) : threshold_(threshold) {}

  // The page is reported silent (the first report, or a repeated one).
  UnresponsiveAction stopped_answering(Clock::time_point now);
  // The page answers again.
  UnresponsiveAction answering_again();
  // Time passes (call at `next_tick()`).
  UnresponsiveAction tick(Clock::time_point now);
  // The user's answers to the question.
  UnresponsiveAction wait(Clock::time_point now);
  UnresponsiveAction reload();

  bool silent() const { return silent_; }
  bool question_shown() const { return shown_; }
  // When the question is due, while the page is silent and it is not shown.
  std::optional<Clock::time_point> next_tick() const;

 private:
  Clock::duration threshold_;
  bool silent_ = false;
  bool shown_ = false;
  Clock::time_point ask_at_{};
};

}  // namespace cadre
