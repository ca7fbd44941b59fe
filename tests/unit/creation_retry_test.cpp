#include "cadre/creation_retry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cadre::CreationRetry;
using cadre::RecreationLimit;
using namespace std::chrono_literals;
using Clock = CreationRetry::Clock;

TEST(CreationRetry, RetriesEveryFailureButInvalidState) {
  struct Case {
    std::uint32_t hresult;
    bool retryable;
  };
  for (const Case& c : std::vector<Case>{{0x8007139Fu, false},  // ERROR_INVALID_STATE: the folder's options differ
                                         {0x80070005u, true},   // access denied
                                         {0x80070002u, true},   // a file of the runtime's version has gone
                                         {0x800700AAu, true},   // busy
                                         {0x800705B4u, true},   // timeout
                                         {0x80004005u, true},   // E_FAIL
                                         {0x80004004u, true},   // E_ABORT
                                         {0u, false},           // no failure at all
                                         {1u, false}}) {        // S_FALSE neither
    EXPECT_EQ(cadre::webview2_failure_is_retryable(c.hresult), c.retryable) << std::hex << c.hresult;
  }
}

TEST(CreationRetry, TheAttemptsAreCounted) {
  const Clock::time_point start{};
  CreationRetry retry(start, {30s, 100ms, 100ms, 3});
  Clock::time_point now = start;
  int retries = 0;
  while (std::optional<Clock::time_point> next = retry.after_failure(true, now)) {
    ++retries;
    now = *next;
  }
  // Three attempts in all: the first and two more.
  EXPECT_EQ(retries, 2);
  EXPECT_EQ(now, start + 200ms);
}

TEST(CreationRetry, PausesGrowUpToTheLongestAndStopAtTheDeadline) {
  const Clock::time_point start{};
  CreationRetry retry(start, {30s, 250ms, 4s, 100});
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
  CreationRetry slow(start, {30s, 250ms, 4s, 100});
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
