/*
 * Checks the path from a page's own print wishes to the geometry used for printing. JSON text
 * becomes a PageRule of strings, its lengths and size are parsed to millimetres, and the result is
 * laid over the geometry chosen in the dialog, which stands wherever the rule is silent or
 * unusable. The content width that comes out is what the true-scale style sheet is written with.
 * Lengths are compared with a small tolerance, generated text exactly.
 */
#include "cadre/page_geometry.hpp"

#include <gtest/gtest.h>

#include "cadre/decimal.hpp"
#include "support/french_numbers.hpp"

namespace {

using cadre::PageGeometry;
using cadre::PageRule;

// What the dialog hands over by default in a French locale.
PageGeometry dialog_a4() { return PageGeometry{{210, 297, "iso_a4"}, false, {6.35, 6.35, 6.35, 6.35}}; }

TEST(PageGeometry, CssLengthsInMillimetres) {
  const struct {
    const char* text;
    std::optional<double> mm;
  } cases[] = {
      {"10mm", 10}, {"1cm", 10}, {"1in", 25.4}, {"72pt", 25.4}, {"6pc", 25.4}, {"96px", 25.4},
      {"4Q", 1},    {"0", 0},    {" 12.5MM ", 12.5},
      // Relative, negative, unit-less, malformed or absurd: nothing.
      {"5%", std::nullopt}, {"2em", std::nullopt}, {"-1mm", std::nullopt}, {"10", std::nullopt},
      {"", std::nullopt},   {"mm", std::nullopt},  {"1mm 2mm", std::nullopt}, {"1e9mm", std::nullopt},
      {"nanmm", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<double> got = cadre::css_length_mm(c.text);
    // Stops the test on a mismatch, so that an empty result is never dereferenced below.
    ASSERT_EQ(got.has_value(), c.mm.has_value()) << c.text;
    if (c.mm) {
      EXPECT_NEAR(*got, *c.mm, 1e-9) << c.text;
    }
  }
}

// The paper is held upright and the turn is kept apart in the landscape flag: "200mm 100mm" comes
// back as 100 by 200 with landscape set. A single length gives a square, and custom sizes carry no
// standard name.
TEST(PageGeometry, TheSizeDescriptor) {
  const struct {
    const char* text;
    bool valid;
    double width, height;
    bool landscape;
    const char* name;
  } cases[] = {
      {"A4", true, 210, 297, false, "iso_a4"},
      {"a4 landscape", true, 210, 297, true, "iso_a4"},
      {"portrait letter", true, 215.9, 279.4, false, "na_letter"},
      {"jis-b5", true, 182, 257, false, "jis_b5"},
      {"landscape", true, 210, 297, true, "iso_a4"},  // turns the dialog's paper
      {"200mm 100mm", true, 100, 200, true, ""},
      {"10cm", true, 100, 100, false, ""},
      {"auto", false, 0, 0, false, ""},
      {"", false, 0, 0, false, ""},
      {"A4 A5", false, 0, 0, false, ""},
      {"A4 100mm", false, 0, 0, false, ""},
      {"landscape portrait", false, 0, 0, false, ""},
      {"0mm 10mm", false, 0, 0, false, ""},
      {"1mm 2mm 3mm", false, 0, 0, false, ""},
      {"A9", false, 0, 0, false, ""},
  };
  for (const auto& c : cases) {
    const auto got = cadre::css_page_size(c.text, dialog_a4());
    ASSERT_EQ(got.has_value(), c.valid) << c.text;
    // For a refused descriptor the zeros in the table are only fillers and are not compared.
    if (!got) continue;
    EXPECT_NEAR(got->paper.width_mm, c.width, 1e-9) << c.text;
    EXPECT_NEAR(got->paper.height_mm, c.height, 1e-9) << c.text;
    EXPECT_EQ(got->landscape, c.landscape) << c.text;
    EXPECT_EQ(got->paper.standard_name, c.name) << c.text;
  }
}

TEST(PageGeometry, ThePageRuleWinsOverTheDialogWhereItSpeaks) {
  // The case pattern makers print: A4 with 10 mm margins, 190 mm of content.
  PageRule a4{"A4", "10mm", "10mm", "10mm", "10mm"};
  // The dialog holds another paper here, so an A4 result can only have come from the rule.
  PageGeometry letter{{215.9, 279.4, "na_letter"}, false, {6.35, 6.35, 6.35, 6.35}};
  PageGeometry got = cadre::resolve_page_geometry(a4, letter);
  EXPECT_EQ(got.paper.standard_name, "iso_a4");
  // 210 mm less 10 mm on each side leaves 190.
  EXPECT_NEAR(got.content_width_mm(), 190, 1e-9);
  EXPECT_NEAR(got.margins.top_mm, 10, 1e-9);

  // Nothing said: the dialog's choice, untouched.
  got = cadre::resolve_page_geometry(PageRule{}, letter);
  EXPECT_EQ(got.paper.standard_name, "na_letter");
  EXPECT_NEAR(got.margins.left_mm, 6.35, 1e-9);

  // Margins alone, on one side; the rest is the dialog's.
  got = cadre::resolve_page_geometry(PageRule{"", "", "", "", "25mm"}, dialog_a4());
  // The last of the five strings is the left margin; the order is size, top, right, bottom, left.
  EXPECT_NEAR(got.margins.left_mm, 25, 1e-9);
  EXPECT_NEAR(got.margins.right_mm, 6.35, 1e-9);
  EXPECT_NEAR(got.content_width_mm(), 210 - 25 - 6.35, 1e-9);

  // Landscape: the content is as wide as the long side.
  got = cadre::resolve_page_geometry(PageRule{"A4 landscape", "0", "0", "0", "0"}, dialog_a4());
  EXPECT_TRUE(got.landscape);
  // The paper stays 210 by 297, but the flag makes the content width start from 297; the unit-less
  // zeros take nothing off.
  EXPECT_NEAR(got.content_width_mm(), 297, 1e-9);

  // Margins that leave no room, and values that mean nothing, are not taken.
  got = cadre::resolve_page_geometry(PageRule{"A5", "1mm", "80mm", "1mm", "80mm"}, dialog_a4());
  // The size is taken even though the margins are refused: 80 mm on both sides is 160 mm, more
  // than the 148 mm width of A5, so the dialog's margins come back.
  EXPECT_EQ(got.paper.standard_name, "iso_a5");
  EXPECT_NEAR(got.margins.left_mm, 6.35, 1e-9);
  got = cadre::resolve_page_geometry(PageRule{"auto", "2em", "-3mm", "", ""}, dialog_a4());
  EXPECT_EQ(got.paper.standard_name, "iso_a4");
  // A relative length has no value in millimetres, so the top margin falls back to the dialog's.
  EXPECT_NEAR(got.margins.top_mm, 6.35, 1e-9);
}

TEST(PageGeometry, ThePageSideReportIsReadDefensively) {
  // A value of the wrong type and an unknown key are passed over without losing the valid entries
  // beside them.
  PageRule rule = cadre::page_rule_from_json(R"({"size":"A4","margin-top":"10mm","margin-left":3,"x":"y"})");
  EXPECT_EQ(rule.size, "A4");
  EXPECT_EQ(rule.margin_top, "10mm");
  EXPECT_EQ(rule.margin_left, "");  // not text
  // Empty input, valid JSON that is not an object, and truncated objects must all give an empty
  // rule, which then leaves the dialog's choice as it is.
  for (const char* bad : {"", "null", "[1]", "\"A4\"", "{", "{\"size\":"}) {
    rule = cadre::page_rule_from_json(bad);
    EXPECT_EQ(rule.size, "") << bad;
    EXPECT_EQ(rule.margin_top, "") << bad;
  }
}

TEST(PageGeometry, TheTrueScaleStyleSheetNamesTheContentWidth) {
  EXPECT_EQ(cadre::true_scale_style_sheet(190), "@media print { :root { min-width: 190.000mm !important; } }");
}

// A French desktop's decimal comma would make the CSS invalid, and the
// engine would drop the whole true-scale rule.
TEST(PageGeometry, NumbersForMachinesKeepTheirPointInAFrenchLocale) {
  // A named object, so that it lives until the end of the test and covers both the style sheet and
  // the decimal checks.
  test_support::FrenchNumbers french;
  if (!french.active()) GTEST_SKIP() << "no French locale to test with: generate fr_FR.UTF-8 (scripts/deps.sh test)";
  EXPECT_EQ(cadre::true_scale_style_sheet(190.25), "@media print { :root { min-width: 190.250mm !important; } }");
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // The digit count is fixed: 210 with one digit keeps its zero, 297.04 is rounded to it, and a
  // million with no digits has neither point nor grouping.
  for (const Case& c : {Case{210, 1, "210.0"}, Case{297.04, 1, "297.0"}, Case{0.5, 3, "0.500"}, Case{-1.25, 2, "-1.25"},
                        Case{1e6, 0, "1000000"}}) {
    EXPECT_EQ(cadre::decimal(c.value, c.digits), c.text) << c.value;
  }
}

}  // namespace
