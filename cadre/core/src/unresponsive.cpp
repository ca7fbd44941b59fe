/*
 * Decides when to ask the user about something that has stopped answering and when to withdraw the
 * question. The caller supplies the time and carries out the returned action. The question appears
 * once the silence has lasted the threshold, and waiting hides it and starts a new threshold.
 */
#include "cadre/unresponsive.hpp"

namespace cadre {

UnresponsiveAction UnresponsivePolicy::stopped_answering(Clock::time_point now) {
  // Repeated reports within one silence keep the first deadline; otherwise each report would push
  // it back.
  if (!silent_) {
    silent_ = true;
    ask_at_ = now + threshold_;
  }
  return tick(now);
}

UnresponsiveAction UnresponsivePolicy::answering_again() {
  const bool was_shown = shown_;
  silent_ = false;
  shown_ = false;
  return was_shown ? UnresponsiveAction::hide_question : UnresponsiveAction::nothing;
}

UnresponsiveAction UnresponsivePolicy::tick(Clock::time_point now) {
  if (!silent_ || shown_ || now < ask_at_) return UnresponsiveAction::nothing;
  shown_ = true;
  return UnresponsiveAction::show_question;
}

UnresponsiveAction UnresponsivePolicy::wait(Clock::time_point now) {
  if (!shown_) return UnresponsiveAction::nothing;
  shown_ = false;
  ask_at_ = now + threshold_;
  return UnresponsiveAction::hide_question;
}

UnresponsiveAction UnresponsivePolicy::reload() {
  // The reloaded page starts with a clean slate.
  return answering_again();
}

std::optional<UnresponsivePolicy::Clock::time_point> UnresponsivePolicy::next_tick() const {
  if (!silent_ || shown_) return std::nullopt;
  return ask_at_;
}

}  // namespace cadre
