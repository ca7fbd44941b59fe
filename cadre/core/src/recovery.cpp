/*
 * Counts failures within a sliding period and escalates: with reloads_ at 2, the first two reload,
 * the third shows the first page and further ones give up.
 */
#include "cadre/recovery.hpp"

namespace cadre {

RecoveryAction RenderRecovery::on_render_process_gone(Clock::time_point now) {
  while (!recent_.empty() && now - recent_.front() >= period_) recent_.pop_front();
  recent_.push_back(now);
  const std::size_t failures = recent_.size();
  if (failures <= reloads_) return RecoveryAction::reload;
  if (failures == reloads_ + 1) return RecoveryAction::show_first_page;
  return RecoveryAction::give_up;
}

}  // namespace cadre
