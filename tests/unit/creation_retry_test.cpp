#include "cadre/creation_retry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cadre::CreationRetry;
using cadre::RecreationLimit;
using namespace std::chrono_literals;
using Clock = CreationRetry::Clock;

TEST(CreationRetry, KnowsTheTransientFailures) {
  for (std::uint32_t transient : {0x8007139Fu, 0x800700AAu, 0x800705B4u}) {
    EXPECT_TRUE(cadre::is_transient_webview2_failure(transient)) << std::hex << transient;
  }
  // Access denied, a missing file, a generic failure, an abort: final.
  for (std::uint32_t final_failure : {0x80070005u, 0x80070002u, 0x80004005u, 0x80004004u, 0u}) {
    EXPECT_FALSE(cadre::is_transient_webview2_failure(final_failure)) << std::hex << final_failure;
  }
}

TEST(CreationRetry, PausesGrowUpToTheLongestAndStopAtTheDeadline) {
  const Clock::time_point start{};
  CreationRetry retry(start, {30s, 250ms, 4s});
  EXPECT_EQ(retry.deadline(), start + 30s);
  // Each attempt fails at once when it starts.
  std::vector<Clock::duration> pauses;
  Clock::time_point now = start;
  while (std::optional<Clock::time_point> next = retry.after_failure(true, now)) {
    pauses.push_back(*next - now);
    now = *next;
  }
  const std::vector<Clock::duration> expected{250ms, 500ms, 1s, 2s, 4s, 4s, 4s, 4s, 4s, 4s};
  EXPECT_EQ(pauses, expected);
  // 250 + 500 + 1000 + 2000 + 6 × 4000 ms = 27.75 s; 31.75 s would be past the deadline.
  EXPECT_EQ(now, start + 27750ms);
  EXPECT_FALSE(retry.expired(now));
  EXPECT_TRUE(retry.expired(start + 30s));
}

TEST(CreationRetry, AFinalFailureOrASlowAttemptEndsTheRetries) {
  const Clock::time_point start{};
  CreationRetry final_failure(start);
  EXPECT_EQ(final_failure.after_failure(false, start + 1s), std::nullopt);

  // An attempt that failed only after 29.9 s leaves no room for another.
  CreationRetry slow(start, {30s, 250ms, 4s});
  EXPECT_EQ(slow.after_failure(true, start + 1s), start + 1250ms);
  EXPECT_EQ(slow.after_failure(true, start + 29900ms), std::nullopt);
}

TEST(RecreationLimit, AFewAMinute) {
  RecreationLimit limit(3, 60s);
  const Clock::time_point start{};
  struct Case {
    Clock::duration at;
    bool allowed;
  };
  for (const Case& c : std::vector<Case>{{0s, true},
                                         {10s, true},
                                         {20s, true},
                                         {30s, false},   // a fourth within the minute
                                         {59s, false},
                                         {60s, true},    // the one at 0 s has left the minute
                                         {65s, false},
                                         {70s, true}}) {
    EXPECT_EQ(limit.allow(start + c.at), c.allowed) << std::chrono::duration_cast<std::chrono::seconds>(c.at).count();
  }
}

}  // namespace
