/*
 * Checks what RenderRecovery answers to a series of render process failures: reload, show the
 * first page, or give up. Most tests list failure times with the answer expected and play them in
 * order through one helper on one object, because an answer depends on the failures before it. The
 * times are offsets from a fixed start that the caller passes in, so whole minutes are covered
 * without waiting.
 */
#include "cadre/recovery.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cadre::RecoveryAction;
using cadre::RenderRecovery;
using namespace std::chrono_literals;

struct Failure {
  std::chrono::milliseconds at;
  RecoveryAction expected;
};

// Takes the object by value: the copy keeps the failures already recorded, and the caller's object
// stays as it was.
void expect_actions(RenderRecovery recovery, const std::vector<Failure>& failures) {
  const RenderRecovery::Clock::time_point start{};
  for (const Failure& failure : failures) {
    EXPECT_EQ(recovery.on_render_process_gone(start + failure.at), failure.expected)
        << "failure at " << failure.at.count() << " ms";
  }
}

constexpr auto reload = RecoveryAction::reload;
constexpr auto first_page = RecoveryAction::show_first_page;
constexpr auto give_up = RecoveryAction::give_up;

TEST(RenderRecovery, ReloadsThenFallsBackThenGivesUpWithinThePeriod) {
  expect_actions(RenderRecovery(3, 60s), {{0ms, reload},
                                          {1s, reload},
                                          {2s, reload},
                                          {3s, first_page},
                                          {4s, give_up},
                                          {50s, give_up}});
}

// In the second list the quiet gap runs from 4 s to 64 s + 1 ms, one millisecond over the period,
// so even the latest failure has left the window.
TEST(RenderRecovery, FailuresOlderThanThePeriodAreForgotten) {
  // One failure a minute never stops the reloading.
  expect_actions(RenderRecovery(3, 60s), {{0ms, reload},
                                          {60s, reload},
                                          {120s, reload},
                                          {180s, reload},
                                          {240s, reload}});
  // After a quiet period the count starts over, even after giving up.
  expect_actions(RenderRecovery(3, 60s), {{0ms, reload},
                                          {1s, reload},
                                          {2s, reload},
                                          {3s, first_page},
                                          {4s, give_up},
                                          {64s + 1ms, reload},
                                          {65s, reload},
                                          {66s, reload},
                                          {67s, first_page}});
}

// At 91 s the failures at 40 s and 50 s remain, so this one is the third and still reloads. At 105
// s those at 50 s, 91 s and 101 s remain, which makes it the fourth.
TEST(RenderRecovery, SlidingWindowCountsOnlyRecentFailures) {
  // By 91 s the failures at 0 s and 30 s have left the minute, by 101 s the
  // one at 40 s too; 50 s and later still count.
  expect_actions(RenderRecovery(3, 60s), {{0ms, reload},
                                          {30s, reload},
                                          {40s, reload},
                                          {50s, first_page},
                                          {91s, reload},
                                          {101s, reload},
                                          {105s, first_page}});
}

// With a limit of 0 the first failure is already over it. By 20 s both earlier failures are more
// than 10 s old, so the first page is offered again.
TEST(RenderRecovery, NoReloadsMeansStraightToTheFirstPage) {
  expect_actions(RenderRecovery(0, 10s), {{0ms, first_page}, {1s, give_up}, {20s, first_page}});
}

TEST(RenderRecovery, RestartForgetsTheFailuresSoFar) {
  RenderRecovery recovery(3, 60s);
  const RenderRecovery::Clock::time_point start{};
  // Uses up the three reloads, so the two answers that follow show the state restart() has to
  // clear.
  for (int i = 0; i < 3; ++i) recovery.on_render_process_gone(start + std::chrono::seconds(i));
  EXPECT_EQ(recovery.on_render_process_gone(start + 3s), first_page);
  EXPECT_EQ(recovery.on_render_process_gone(start + 4s), give_up);
  recovery.restart();
  // Within the same minute, a full round again.
  expect_actions(recovery, {{5s, reload}, {6s, reload}, {7s, reload}, {8s, first_page}, {9s, give_up}});
}

}  // namespace
