/*
 * Checks the parsing, printing and ordering of semantic versions, and the product details the
 * program is built with. The ordering test relies on the parser, so a parsing fault can show up
 * there too.
 */
#include <gtest/gtest.h>

#include "cadre/semver.hpp"
#include "config.hpp"

TEST(SemVer, ParsesAndRejects) {
  auto v = cadre::parse_semver("1.2.1");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 2u);
  EXPECT_EQ(v->patch, 1u);
  EXPECT_EQ(v->to_string(), "1.2.1");
  auto pre = cadre::parse_semver("2.0.0-rc.1+build.5");
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->pre_release, "rc.1");
  EXPECT_EQ(pre->build, "build.5");
  // All three numbers are required, none with a leading zero, and a "-" or "+" must be followed by
  // identifiers that are not empty.
  for (const char* bad : {"", "1", "1.2", "1.2.x", "01.2.3", "1.2.3-", "1.2.3+", "1..3", "1.2.3-a..b"}) {
    EXPECT_FALSE(cadre::parse_semver(bad)) << bad;
  }
}

TEST(Config, PackageInformation) {
  auto config = ourdin::make_config();
  EXPECT_EQ(config.product_name, "Ourdin");
  EXPECT_EQ(config.version.to_string(), "1.2.1");
  auto package = ourdin::make_package_info();
  EXPECT_EQ(package.name, "Ourdin");
  EXPECT_EQ(package.authors, "Ourdin");
  EXPECT_EQ(package.package_name, "ourdin");
  EXPECT_EQ(package.description, "Ourdin : conception de vêtements (IA, patronage, simulation 3D)");
  // The text has 63 characters but 64 bytes, as "ê" takes two in UTF-8; a source file read in
  // another encoding would change the size.
  EXPECT_EQ(package.description.size(), 64u);
}

TEST(SemVer, Precedence) {
  // Each is lower than the next, as semantic versioning orders them.
  const char* ordered[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.2.0", "1.2.1", "1.10.0", "2.0.0"};
  // Only neighbours are compared, in both directions. "1.2.1" before "1.10.0" and "beta.2" before
  // "beta.11" fail if numbers are compared as text.
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    auto lower = *cadre::parse_semver(ordered[i]), higher = *cadre::parse_semver(ordered[i + 1]);
    EXPECT_TRUE(cadre::compare_precedence(lower, higher) < 0) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_TRUE(cadre::compare_precedence(higher, lower) > 0) << ordered[i + 1] << " > " << ordered[i];
  }
  // Build metadata takes no part in precedence, so these two versions rank as equal.
  EXPECT_TRUE(cadre::compare_precedence(*cadre::parse_semver("1.2.1+a"), *cadre::parse_semver("1.2.1+b")) == 0);
}
