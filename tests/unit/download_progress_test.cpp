#include "cadre/download_progress.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using cadre::DownloadProgress;
using namespace std::chrono_literals;

TEST(DownloadProgress, RunningUntilTheBytesStallPastTheLimit) {
  const DownloadProgress::Clock::time_point start{};
  DownloadProgress progress(start, 5min);
  struct Reading {
    std::chrono::seconds at;
    std::int64_t bytes;
    bool running;
  };
  // Read whenever the window asks; the limit counts from the last change.
  for (const Reading& r : std::vector<Reading>{{0s, 0, true},
                                               {240s, 0, true},
                                               {299s, 0, true},
                                               {300s, 0, false},    // five minutes without a byte
                                               {301s, 10, true},    // moving again
                                               {600s, 10, true},
                                               {601s, 10, false},
                                               {900s, 10, false}}) {
    EXPECT_EQ(progress.running(r.bytes, start + r.at), r.running) << r.at.count() << " s";
  }
}

TEST(DownloadProgress, AStartWithBytesAlreadyThereIsNoProgress) {
  const DownloadProgress::Clock::time_point start{};
  DownloadProgress progress(start, 60s);
  // First read a minute after the start, with bytes received before it:
  // nothing says they came lately.
  EXPECT_FALSE(progress.running(500, start + 60s));
  EXPECT_TRUE(progress.running(501, start + 61s));
}

}  // namespace
