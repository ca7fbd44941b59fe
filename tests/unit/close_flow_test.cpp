#include "cadre/close_flow.hpp"

#include <gtest/gtest.h>

namespace {

using cadre::CloseAction;
using cadre::CloseFlow;
using namespace std::chrono_literals;
using Stage = CloseFlow::Stage;

const CloseFlow::Clock::time_point start{};

TEST(CloseFlow, APageWithoutObjectionClosesAtOnce) {
  CloseFlow flow(5s);
  EXPECT_EQ(flow.close_requested(start, false), CloseAction::ask_page);
  EXPECT_EQ(flow.deadline(), start + 5s);
  EXPECT_EQ(flow.page_allowed(), CloseAction::close);
  EXPECT_EQ(flow.stage(), Stage::closing);
  EXPECT_EQ(flow.deadline(), std::nullopt);
  // Whatever comes after the decision changes nothing.
  EXPECT_EQ(flow.tick(start + 10s), CloseAction::nothing);
  EXPECT_EQ(flow.close_requested(start + 1s, false), CloseAction::nothing);
}

TEST(CloseFlow, StayingKeepsTheWindowAndTheNextCloseAsksAgain) {
  CloseFlow flow(5s);
  ASSERT_EQ(flow.close_requested(start, false), CloseAction::ask_page);
  EXPECT_EQ(flow.page_asked_to_stay(), CloseAction::ask_user_to_leave);
  // The user takes their time: no bound while they decide.
  EXPECT_EQ(flow.deadline(), std::nullopt);
  EXPECT_EQ(flow.tick(start + 60s), CloseAction::nothing);
  EXPECT_EQ(flow.user_answered(false), CloseAction::nothing);
  EXPECT_EQ(flow.stage(), Stage::open);
  // A late report from the page, once the user has decided, is no close.
  EXPECT_EQ(flow.page_allowed(), CloseAction::nothing);

  EXPECT_EQ(flow.close_requested(start + 70s, false), CloseAction::ask_page);
  EXPECT_EQ(flow.deadline(), start + 75s);
  EXPECT_EQ(flow.page_asked_to_stay(), CloseAction::ask_user_to_leave);
  EXPECT_EQ(flow.user_answered(true), CloseAction::close);
}

TEST(CloseFlow, APageThatDoesNotAnswerCannotHoldTheClose) {
  CloseFlow flow(5s);
  ASSERT_EQ(flow.close_requested(start, false), CloseAction::ask_page);
  // Repeated requests while the page is asked start nothing new, nor move the bound.
  EXPECT_EQ(flow.close_requested(start + 4s, false), CloseAction::nothing);
  EXPECT_EQ(flow.tick(start + 4999ms), CloseAction::nothing);
  EXPECT_EQ(flow.tick(start + 5s), CloseAction::close);
  EXPECT_EQ(flow.stage(), Stage::closing);
}

TEST(CloseFlow, ARunningDownloadIsTheUsersToGiveUpBeforeThePageIsAsked) {
  CloseFlow flow(5s);
  EXPECT_EQ(flow.close_requested(start, true), CloseAction::ask_download);
  // The user may think for as long as they like.
  EXPECT_EQ(flow.tick(start + 60s), CloseAction::nothing);
  EXPECT_EQ(flow.page_allowed(), CloseAction::nothing);
  EXPECT_EQ(flow.download_answered(start + 60s, false), CloseAction::nothing);
  EXPECT_EQ(flow.stage(), Stage::open);

  EXPECT_EQ(flow.close_requested(start + 70s, true), CloseAction::ask_download);
  EXPECT_EQ(flow.download_answered(start + 80s, true), CloseAction::ask_page);
  // The page's time starts when it is asked.
  EXPECT_EQ(flow.deadline(), start + 85s);
  EXPECT_EQ(flow.page_asked_to_stay(), CloseAction::ask_user_to_leave);
  EXPECT_EQ(flow.user_answered(true), CloseAction::close);
}

TEST(CloseFlow, ADownloadEndingWhileItsQuestionIsUpLetsTheCloseGoOn) {
  CloseFlow flow(5s);
  ASSERT_EQ(flow.close_requested(start, true), CloseAction::ask_download);
  EXPECT_EQ(flow.downloads_finished(start + 3s), CloseAction::ask_page);
  EXPECT_EQ(flow.stage(), Stage::asking_page);
  EXPECT_EQ(flow.deadline(), start + 8s);
  // The user's late click on the question that went changes nothing.
  EXPECT_EQ(flow.download_answered(start + 4s, false), CloseAction::nothing);
  EXPECT_EQ(flow.page_allowed(), CloseAction::close);

  // Outside that question, a download's end is no request to close.
  CloseFlow open(5s);
  EXPECT_EQ(open.downloads_finished(start), CloseAction::nothing);
  EXPECT_EQ(open.stage(), Stage::open);
  ASSERT_EQ(open.close_requested(start, false), CloseAction::ask_page);
  EXPECT_EQ(open.downloads_finished(start + 1s), CloseAction::nothing);
  EXPECT_EQ(open.deadline(), start + 5s);
}

TEST(CloseFlow, ReportsOutsideTheirStageAreIgnored) {
  CloseFlow flow(5s);
  // A page closing itself by script, or answers nobody asked for.
  EXPECT_EQ(flow.page_allowed(), CloseAction::nothing);
  EXPECT_EQ(flow.page_asked_to_stay(), CloseAction::nothing);
  EXPECT_EQ(flow.user_answered(true), CloseAction::nothing);
  EXPECT_EQ(flow.download_answered(start, true), CloseAction::nothing);
  EXPECT_EQ(flow.tick(start + 1h), CloseAction::nothing);
  EXPECT_EQ(flow.stage(), Stage::open);
}

TEST(CloseFlow, EndingNowOverridesEveryQuestionButOnlyOnce) {
  for (bool download : {false, true}) {
    CloseFlow flow(5s);
    ASSERT_NE(flow.close_requested(start, download), CloseAction::nothing);
    if (!download) {
      ASSERT_EQ(flow.page_asked_to_stay(), CloseAction::ask_user_to_leave);
    }
    EXPECT_EQ(flow.end_now(), CloseAction::close);
    EXPECT_EQ(flow.stage(), Stage::closing);
    EXPECT_EQ(flow.end_now(), CloseAction::nothing);
    EXPECT_EQ(flow.user_answered(false), CloseAction::nothing);
    EXPECT_EQ(flow.download_answered(start, false), CloseAction::nothing);
  }
  CloseFlow open(5s);
  EXPECT_EQ(open.end_now(), CloseAction::close);
}

}  // namespace
