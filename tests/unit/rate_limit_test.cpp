#include <gtest/gtest.h>

#include <chrono>

#include "cadre/rate_limit.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = cadre::RateLimit::Clock;

// How many of `count` events at `now` are let through.
int allowed(cadre::RateLimit& limit, Clock::time_point now, int count) {
  int through = 0;
  for (int i = 0; i < count; ++i) through += limit.allow(now) ? 1 : 0;
  return through;
}

TEST(RateLimit, ABurstThenASteadyRateAndTheRestRefused) {
  const Clock::time_point start{1h};
  cadre::RateLimit limit(3, 1s);
  EXPECT_EQ(allowed(limit, start, 10), 3);
  EXPECT_EQ(allowed(limit, start + 999ms, 10), 0);
  EXPECT_EQ(allowed(limit, start + 1s, 10), 1);
  // Refused events cost nothing: the flood does not push the next one back.
  EXPECT_EQ(allowed(limit, start + 1500ms, 1000), 0);
  EXPECT_EQ(allowed(limit, start + 2s, 10), 1);
  EXPECT_EQ(allowed(limit, start + 3500ms, 10), 1);
  EXPECT_EQ(allowed(limit, start + 4s, 10), 1);
  // A quiet time gives the burst back, and no more than the burst.
  EXPECT_EQ(allowed(limit, start + 1h, 10), 3);
  EXPECT_EQ(allowed(limit, start + 1h + 2s, 10), 2);
}

TEST(RateLimit, EventsSpacedAtTheRateAreAllLetThrough) {
  const Clock::time_point start{};
  cadre::RateLimit limit(1, 250ms);
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(limit.allow(start + i * 250ms)) << i;
    EXPECT_FALSE(limit.allow(start + i * 250ms + 249ms)) << i;
  }
  // A burst below one is taken as one.
  cadre::RateLimit at_least_one(0, 1s);
  EXPECT_EQ(allowed(at_least_one, start, 5), 1);
}

}  // namespace
