#include "cadre/user_agent.hpp"

#include <gtest/gtest.h>

namespace {

TEST(UserAgent, TheProductTokenFollowsEveryEngineTokenOnce) {
  const std::string engine =
      "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15";
  const std::string expected = engine + " Ourdin/1.2.1";
  EXPECT_EQ(cadre::user_agent_with_suffix(engine, "Ourdin/1.2.1"), expected);
  // Applied again it is not doubled, whether or not a space trails.
  EXPECT_EQ(cadre::user_agent_with_suffix(expected, "Ourdin/1.2.1"), expected);
  EXPECT_EQ(cadre::user_agent_with_suffix(engine + " ", "Ourdin/1.2.1"), expected);
  // A token that only ends the same way is another product.
  EXPECT_EQ(cadre::user_agent_with_suffix("Engine NotOurdin/1.2.1", "Ourdin/1.2.1"),
            "Engine NotOurdin/1.2.1 Ourdin/1.2.1");
  EXPECT_EQ(cadre::user_agent_with_suffix(engine, ""), engine);
  EXPECT_EQ(cadre::user_agent_with_suffix("", "Ourdin/1.2.1"), "Ourdin/1.2.1");
}

}  // namespace
