#pragma once
// What a window does when the process that renders its web view has gone
// (crashed, or killed by the system for its memory): reload the page it
// showed, so the user finds it back by itself; but when the process keeps
// dying, stop reloading a page that may be what kills it and go back to the
// window's first page, whose own buttons give the user the next move; when
// even that fails, show a page that says so (cadre/stopped_page.hpp).
#include <chrono>
#include <cstddef>
#include <deque>

namespace cadre {

enum class RecoveryAction {
  reload,           // load the page that was shown again
  show_first_page,  // too many failures in a short time: back to the first page
  give_up,          // the first page fails too: show the stopped page and leave the next move to the user
};

class RenderRecovery {
 public:
  using Clock = std::chrono::steady_clock;

  // Up to `reloads` reloads within `period`; the next failure in that period
  // shows the first page; any further one in that period does nothing more.
  explicit RenderRecovery(std::size_t reloads = 3, Clock::duration period = std::chrono::seconds(60))
      : reloads_(reloads), period_(period) {}

  // Called once per failure, with the time it was noticed.
  RecoveryAction on_render_process_gone(Clock::time_point now);

  // The user asked for a fresh start (the stopped page's button): the
  // failures so far are forgotten, so every reload is available again.
  void restart() { recent_.clear(); }

 private:
  std::size_t reloads_;
  Clock::duration period_;
  std::deque<Clock::time_point> recent_;  // failures within the last `period_`
};

}  // namespace cadre
