#pragma once
// What happens between the user's request to close a window and its end.
// A download still running is the user's to give up, so the user is asked
// first; then the page gets its say (its `beforeunload`), and when it asks
// to stay, the user decides. A page that does not answer within a bound
// cannot keep the window open: a hung page must not make closing impossible.
//
// The backend reports what happens and carries out the returned action; the
// caller hands in the time, so that a test decides how much of it passes.
#include <chrono>
#include <optional>

namespace cadre {

enum class CloseAction {
  nothing,             // wait for the next report
  ask_download,        // put the "download still running" question to the user
  ask_page,            // run the page's `beforeunload` (and call `tick` at `deadline()`)
  ask_user_to_leave,   // the page asked to stay: put the "leave the page" question
  close,               // end the window now
};

class CloseFlow {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Stage { open, asking_download, asking_page, asking_user, closing };

  explicit CloseFlow(Clock::duration page_bound = std::chrono::seconds(5)) : page_bound_(page_bound) {}

  // The user (or the session) asks to close the window. Ignored while a
  // close is already under way.
  CloseAction close_requested(Clock::time_point now, bool download_running);
  // The answer to the download question: leave, or wait (the window stays).
  CloseAction download_answered(Clock::time_point now, bool leave);
  // The last running download ended. While the user is being asked about
  // it, the question has nothing left to ask: the backend takes it down and
  // the close goes on (the page is asked).
  CloseAction downloads_finished(Clock::time_point now);
  // The page let itself be left: it has no objection, or none any more.
  CloseAction page_allowed();
  // The page asked to stay.
  CloseAction page_asked_to_stay();
  // The answer to the "leave the page" question: leave, or stay.
  CloseAction user_answered(bool leave);
  // Time passes: past the bound without an answer from the page, it closes.
  CloseAction tick(Clock::time_point now);
  // The close cannot wait for anyone any more (the session insists):
  // whatever is being asked, the window ends.
  CloseAction end_now();

  Stage stage() const { return stage_; }
  // When the page's time is up, while it is being asked.
  std::optional<Clock::time_point> deadline() const;

 private:
  CloseAction ask_page(Clock::time_point now);

  Clock::duration page_bound_;
  Stage stage_ = Stage::open;
  Clock::time_point deadline_{};
};

}  // namespace cadre
