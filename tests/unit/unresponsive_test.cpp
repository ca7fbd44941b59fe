#include "cadre/unresponsive.hpp"

#include <gtest/gtest.h>

namespace {

using cadre::UnresponsiveAction;
using cadre::UnresponsivePolicy;
using namespace std::chrono_literals;

constexpr auto nothing = UnresponsiveAction::nothing;
constexpr auto show = UnresponsiveAction::show_question;
constexpr auto hide = UnresponsiveAction::hide_question;
const UnresponsivePolicy::Clock::time_point start{};

TEST(UnresponsivePolicy, AsksOnlyAfterTheThresholdCountedFromTheFirstReport) {
  UnresponsivePolicy policy(10s);
  EXPECT_EQ(policy.stopped_answering(start), nothing);
  EXPECT_EQ(policy.next_tick(), start + 10s);
  // Repeated reports (the runtime repeats them while the page is busy) do
  // not restart the count, and do not ask early.
  EXPECT_EQ(policy.stopped_answering(start + 5s), nothing);
  EXPECT_EQ(policy.tick(start + 9999ms), nothing);
  EXPECT_EQ(policy.tick(start + 10s), show);
  EXPECT_TRUE(policy.question_shown());
  EXPECT_EQ(policy.next_tick(), std::nullopt);
  // Shown once, not again while it is up.
  EXPECT_EQ(policy.stopped_answering(start + 15s), nothing);
  EXPECT_EQ(policy.tick(start + 30s), nothing);
}

TEST(UnresponsivePolicy, AReportPastTheThresholdAsksAtOnce) {
  UnresponsivePolicy policy(10s);
  EXPECT_EQ(policy.stopped_answering(start), nothing);
  EXPECT_EQ(policy.stopped_answering(start + 15s), show);
}

TEST(UnresponsivePolicy, TheQuestionGoesByItselfWhenThePageAnswers) {
  UnresponsivePolicy policy(10s);
  policy.stopped_answering(start);
  ASSERT_EQ(policy.tick(start + 10s), show);
  EXPECT_EQ(policy.answering_again(), hide);
  EXPECT_FALSE(policy.silent());
  // A later silence counts from its own start.
  EXPECT_EQ(policy.stopped_answering(start + 20s), nothing);
  EXPECT_EQ(policy.tick(start + 29s), nothing);
  EXPECT_EQ(policy.tick(start + 30s), show);
}

TEST(UnresponsivePolicy, APageThatAnswersBeforeTheThresholdIsNeverAskedAbout) {
  UnresponsivePolicy policy(10s);
  policy.stopped_answering(start);
  EXPECT_EQ(policy.answering_again(), nothing);
  EXPECT_EQ(policy.tick(start + 60s), nothing);
  EXPECT_EQ(policy.next_tick(), std::nullopt);
}

TEST(UnresponsivePolicy, WaitAsksAgainAfterAnotherThresholdIfStillSilent) {
  UnresponsivePolicy policy(10s);
  policy.stopped_answering(start);
  ASSERT_EQ(policy.tick(start + 10s), show);
  EXPECT_EQ(policy.wait(start + 12s), hide);
  EXPECT_TRUE(policy.silent());
  EXPECT_EQ(policy.next_tick(), start + 22s);
  EXPECT_EQ(policy.stopped_answering(start + 20s), nothing);
  EXPECT_EQ(policy.tick(start + 22s), show);
  // The page answers while the user waits: nothing more to ask.
  EXPECT_EQ(policy.wait(start + 23s), hide);
  EXPECT_EQ(policy.answering_again(), nothing);
  EXPECT_EQ(policy.tick(start + 60s), nothing);
}

TEST(UnresponsivePolicy, ReloadStartsAfresh) {
  UnresponsivePolicy policy(10s);
  policy.stopped_answering(start);
  ASSERT_EQ(policy.tick(start + 10s), show);
  EXPECT_EQ(policy.reload(), hide);
  EXPECT_FALSE(policy.silent());
  EXPECT_EQ(policy.tick(start + 60s), nothing);
  // Answers without a question shown do nothing.
  EXPECT_EQ(policy.wait(start + 61s), nothing);
  EXPECT_EQ(policy.reload(), nothing);
}

}  // namespace
