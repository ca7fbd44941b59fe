/*
 * Checks the parts of a question dialog that can be computed without a window. Labels are given
 * access keys first, the answers before the check box, since the box must avoid the keys they
 * took. Measured text sizes and the DPI then go into lay_out_question, which returns rectangles
 * within a client area, and place_question sets a window of a given size over its owner. The
 * layout tests check relations between rectangles rather than fixed coordinates, so spacing can
 * change without breaking them.
 */
#include "cadre/question_layout.hpp"

#include <gtest/gtest.h>

namespace {

using cadre::PixelRect;
using cadre::PixelSize;

// A pair of plain answer labels, then the same pair as expected once '&' marks the access keys.
struct Labels {
  const char* keep;
  const char* proceed;
  const char* marked_keep;
  const char* marked_proceed;
};

TEST(QuestionLayout, EachAnswerGetsItsOwnAccessKey) {
  // The capital E acute is a separate literal from "crire" because 'c' is a hex digit and would be
  // read as part of the escape.
  const Labels cases[] = {
      {"Rester", "Quitter", "&Rester", "&Quitter"},
      {"Attendre", "Recharger", "&Attendre", "&Recharger"},
      {"Plus tard", "Red\xC3\xA9marrer maintenant", "&Plus tard", "&Red\xC3\xA9marrer maintenant"},
      // Same first letter, any case: the second label takes its next free one.
      {"Stay", "stop", "&Stay", "s&top"},
      {"Rester", "Relancer", "&Rester", "R&elancer"},
      // Non-ASCII letters and punctuation are passed over; '&' is doubled.
      {"\xC3\x89" "crire", "Tout & rien", "\xC3\x89&crire", "&Tout && rien"},
      {"&Ok", "Ok", "&&&Ok", "O&k"},
      // Nothing left to choose: no key rather than a shared one.
      {"A", "a", "&A", "a"},
      {"", "\xE2\x80\xA6", "", "\xE2\x80\xA6"},
  };
  for (const Labels& c : cases) {
    const cadre::AnswerLabels labels = cadre::answer_labels(c.keep, c.proceed);
    EXPECT_EQ(labels.keep, c.marked_keep) << c.keep;
    EXPECT_EQ(labels.proceed, c.marked_proceed) << c.proceed;
    // Stripping must give back the original text: in "&&&Ok" the doubled '&' becomes one and the
    // marker goes, leaving "&Ok".
    EXPECT_EQ(cadre::without_access_keys(labels.keep), c.keep);
    EXPECT_EQ(cadre::without_access_keys(labels.proceed), c.proceed);
  }
}

TEST(QuestionLayout, ACheckBoxTakesALetterNeitherAnswerUses) {
  struct Box {
    const char* keep;
    const char* proceed;
    const char* box;
    const char* marked;
  };
  const Box cases[] = {
      {"Ne pas envoyer", "Envoyer", "Retenir mon choix", "&Retenir mon choix"},
      // 'n' and 'e' are the answers' keys, in any case.
      {"Ne pas envoyer", "Envoyer", "Ne plus demander", "Ne &plus demander"},
      // Nothing free: no key rather than a shared one.
      {"Ab", "Ba", "ab", "ab"},
  };
  for (const Box& c : cases) {
    // The answers are passed in their marked form, which is where their keys can be read. For "Ne
    // plus demander", 'N' and 'e' are taken and the space is no letter, so 'p' is marked.
    EXPECT_EQ(cadre::box_label(c.box, cadre::answer_labels(c.keep, c.proceed)), c.marked) << c.box;
  }
}

// Right and bottom are edges just past the rectangle, so a part may reach the client's full width
// or height.
bool inside(const PixelRect& inner, PixelSize client) {
  return inner.left >= 0 && inner.top >= 0 && inner.right <= client.width && inner.bottom <= client.height;
}

// Rectangles that merely share an edge do not overlap: one ending at 10 and one starting at 10 are
// apart.
bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(QuestionLayout, TextAndButtonsGetTheSpaceTheyWereMeasuredToNeed) {
  // The measures are the DPI, then the sizes of the message, the keep label, the proceed label and
  // the check box. An empty last size means that there is no box.
  struct Case {
    const char* what;
    cadre::QuestionMeasures measured;
  };
  const Case cases[] = {
      {"two lines at 100 %", {96, {352, 30}, {38, 15}, {44, 15}, {}}},
      {"three lines at 200 %", {192, {716, 90}, {76, 30}, {88, 30}, {}}},
      {"a word too long to break, wider than the wrap width", {144, {900, 22}, {57, 22}, {66, 22}, {}}},
      {"labels longer than the text", {96, {80, 15}, {300, 15}, {320, 15}, {}}},
      {"a font taller than the buttons' least height", {96, {200, 40}, {40, 40}, {40, 40}, {}}},
      {"a check box under the text", {96, {352, 30}, {38, 15}, {44, 15}, {130, 17}}},
      {"a check box wider than the text, at 150 %", {144, {200, 22}, {57, 22}, {66, 22}, {700, 24}}},
  };
  for (const Case& c : cases) {
    const cadre::QuestionLayout layout = cadre::lay_out_question(c.measured);
    SCOPED_TRACE(c.what);
    EXPECT_GE(layout.message.width(), c.measured.message.width);
    EXPECT_GE(layout.message.height(), c.measured.message.height);
    // The message may fit its measure exactly, but a button must be strictly larger than its label
    // to leave room around it.
    EXPECT_GT(layout.keep.width(), c.measured.keep.width);
    EXPECT_GT(layout.keep.height(), c.measured.keep.height);
    EXPECT_GT(layout.proceed.width(), c.measured.proceed.width);
    EXPECT_GT(layout.proceed.height(), c.measured.proceed.height);
    for (const PixelRect& part : {layout.message, layout.keep, layout.proceed}) {
      EXPECT_TRUE(inside(part, layout.client));
    }
    // A zero width is the sign that no box was asked for, and the layout must answer with a
    // rectangle of zero width.
    if (c.measured.check.width > 0) {
      EXPECT_TRUE(inside(layout.check, layout.client));
      EXPECT_GE(layout.check.width(), c.measured.check.width);
      EXPECT_GT(layout.check.top, layout.message.bottom) << "the box comes under the text";
      EXPECT_LT(layout.check.bottom, layout.keep.top) << "and above the answers";
      EXPECT_EQ(layout.check.left, layout.message.left);
    } else {
      EXPECT_EQ(layout.check.width(), 0);
    }
    EXPECT_FALSE(overlap(layout.message, layout.keep));
    EXPECT_FALSE(overlap(layout.message, layout.proceed));
    EXPECT_FALSE(overlap(layout.keep, layout.proceed));
    EXPECT_LT(layout.keep.right, layout.proceed.left) << "the keep answer comes first";
    EXPECT_EQ(layout.keep.top, layout.proceed.top);
    EXPECT_EQ(layout.keep.height(), layout.proceed.height());
  }
}

TEST(QuestionLayout, MarginsAndWrapWidthScaleWithTheDpi) {
  // The wrap width is 360 at 96 DPI and grows in proportion: 360 * 144 / 96 = 540.
  EXPECT_EQ(cadre::question_wrap_width(96), 360);
  EXPECT_EQ(cadre::question_wrap_width(144), 540);
  EXPECT_EQ(cadre::question_wrap_width(192), 720);
  // The same text measured at 100 % and at 200 %: everything doubles.
  const auto small = cadre::lay_out_question({96, {352, 30}, {38, 15}, {44, 15}, {}});
  const auto large = cadre::lay_out_question({192, {704, 60}, {76, 30}, {88, 30}, {}});
  // All inputs are exactly doubled, so the spacing added by the layout must double too for the
  // client size to match.
  EXPECT_EQ(large.client, (PixelSize{small.client.width * 2, small.client.height * 2}));
  EXPECT_EQ(large.message.left, small.message.left * 2);
  EXPECT_EQ(large.proceed.height(), small.proceed.height() * 2);
}

TEST(QuestionLayout, TheQuestionIsCentredOverItsOwnerAndStaysOnScreen) {
  const PixelRect work{0, 0, 1920, 1040};
  // The owner's centre is (600, 500); taking off half of 400 by 200 puts the top left corner at
  // (400, 400).
  EXPECT_EQ(cadre::place_question({400, 200}, {100, 100, 1100, 900}, work), (PixelRect{400, 400, 800, 600}));
  // An owner half off the screen, or a question larger than the work area:
  // its title bar stays in the work area.
  EXPECT_EQ(cadre::place_question({400, 200}, {-900, -500, 100, 100}, work), (PixelRect{0, 0, 400, 200}));
  // Centring would give (2100, 1300), so the question is pushed back to 1920 - 400 = 1520 and 1040
  // - 200 = 840.
  EXPECT_EQ(cadre::place_question({400, 200}, {1800, 900, 2800, 1900}, work), (PixelRect{1520, 840, 1920, 1040}));
  // When the question cannot fit, the top left corner has priority and the excess runs off to the
  // right and bottom.
  EXPECT_EQ(cadre::place_question({2000, 1200}, {0, 0, 1920, 1040}, work), (PixelRect{0, 0, 2000, 1200}));
}

}  // namespace
