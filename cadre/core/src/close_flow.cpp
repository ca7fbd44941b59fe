/*
 * Decides, as a state machine without any I/O, what to do next when a window is asked to close.
 * The way leads from a running download, if there is one, to the page and, if the page objects, to
 * the user. Each method returns the action the caller must carry out, and an event that does not
 * fit the current stage yields nothing, so late or repeated answers are harmless.
 */
#include "cadre/close_flow.hpp"

namespace cadre {

CloseAction CloseFlow::ask_page(Clock::time_point now) {
  stage_ = Stage::asking_page;
  deadline_ = now + page_bound_;
  return CloseAction::ask_page;
}

CloseAction CloseFlow::close_requested(Clock::time_point now, bool download_running) {
  if (stage_ != Stage::open) return CloseAction::nothing;
  if (download_running) {
    stage_ = Stage::asking_download;
    return CloseAction::ask_download;
  }
  return ask_page(now);
}

// Staying returns to the open stage, so a later close request starts afresh.
CloseAction CloseFlow::download_answered(Clock::time_point now, bool leave) {
  if (stage_ != Stage::asking_download) return CloseAction::nothing;
  if (!leave) {
    stage_ = Stage::open;
    return CloseAction::nothing;
  }
  return ask_page(now);
}

CloseAction CloseFlow::downloads_finished(Clock::time_point now) {
  if (stage_ != Stage::asking_download) return CloseAction::nothing;
  return ask_page(now);
}

CloseAction CloseFlow::page_allowed() {
  // Outside a close (a page closing itself by script, say) this is no
  // request of the user's.
  if (stage_ != Stage::asking_page) return CloseAction::nothing;
  stage_ = Stage::closing;
  return CloseAction::close;
}

CloseAction CloseFlow::page_asked_to_stay() {
  if (stage_ != Stage::asking_page) return CloseAction::nothing;
  stage_ = Stage::asking_user;
  return CloseAction::ask_user_to_leave;
}

CloseAction CloseFlow::user_answered(bool leave) {
  if (stage_ != Stage::asking_user) return CloseAction::nothing;
  if (!leave) {
    stage_ = Stage::open;
    return CloseAction::nothing;
  }
  stage_ = Stage::closing;
  return CloseAction::close;
}

// A page that gives no answer cannot hold the window: at the deadline itself the close goes ahead.
// The caller has to call this, using deadline() to know when.
CloseAction CloseFlow::tick(Clock::time_point now) {
  if (stage_ != Stage::asking_page || now < deadline_) return CloseAction::nothing;
  stage_ = Stage::closing;
  return CloseAction::close;
}

CloseAction CloseFlow::end_now() {
  if (stage_ == Stage::closing) return CloseAction::nothing;
  stage_ = Stage::closing;
  return CloseAction::close;
}

std::optional<CloseFlow::Clock::time_point> CloseFlow::deadline() const {
  if (stage_ != Stage::asking_page) return std::nullopt;
  return deadline_;
}

}  // namespace cadre
