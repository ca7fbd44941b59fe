/*
 * Ended downloads are turned into user notices, with the time passed in as an argument so that
 * nothing has to wait. ended() either hands back a notice at once or holds the download; while
 * something is held, due() gives the moment from which flush() returns one notice for all of it.
 * The tests cover separate downloads, a burst within the interval, and the wording of grouped
 * notices.
 */
#include "cadre/download_notices.hpp"

#include <gtest/gtest.h>

namespace {

using cadre::DownloadNotice;
using cadre::DownloadNotices;
using namespace std::chrono_literals;
using Clock = DownloadNotices::Clock;
using std::filesystem::path;

// {count} stands for the number of downloads, as in "3 téléchargements terminés". The first two
// texts have no number and serve when a single download had that outcome.
cadre::DownloadNoticeTexts french() {
  return {"Téléchargement terminé", "Échec du téléchargement", "{count} téléchargements terminés",
          "{count} téléchargements ont échoué", "Afficher dans le dossier"};
}

const Clock::time_point start{};

TEST(DownloadNotices, OneDownloadAtATimeIsToldAtOnce) {
  DownloadNotices notices(french(), 1s);
  std::optional<DownloadNotice> done = notices.ended(true, "patron.pdf", path("/home/u/Téléchargements/patron.pdf"), start);
  ASSERT_TRUE(done);
  EXPECT_EQ(done->title, "Téléchargement terminé");
  EXPECT_EQ(done->body, "patron.pdf");
  EXPECT_EQ(done->reveal, path("/home/u/Téléchargements/patron.pdf"));

  // Five seconds is past the one-second interval since the last notice, so this one is not held
  // either.
  std::optional<DownloadNotice> failed = notices.ended(false, "modele.svg", std::nullopt, start + 5s);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->title, "Échec du téléchargement");
  EXPECT_EQ(failed->body, "modele.svg");
  EXPECT_EQ(failed->reveal, std::nullopt);
  // A failed download has no file to show, whatever the backend says.
  std::optional<DownloadNotice> odd = notices.ended(false, "x.bin", path("/tmp/x.bin"), start + 10s);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->reveal, std::nullopt);
  EXPECT_EQ(notices.due(), std::nullopt);
}

TEST(DownloadNotices, ABurstBecomesOneGroupedNoticeAfterTheInterval) {
  DownloadNotices notices(french(), 1s);
  // The first notice is shown at once and starts the interval; a.pdf is therefore missing from the
  // grouped notice below.
  ASSERT_TRUE(notices.ended(true, "a.pdf", path("/d/a.pdf"), start));
  EXPECT_FALSE(notices.ended(true, "b.pdf", path("/d/b.pdf"), start + 100ms));
  EXPECT_FALSE(notices.ended(true, "c.pdf", path("/d/c.pdf"), start + 200ms));
  EXPECT_FALSE(notices.ended(true, "d.pdf", path("/d/d.pdf"), start + 300ms));
  // Counted from the last notice shown, not from the last download, which would give 1.3 s.
  EXPECT_EQ(notices.due(), start + 1s);
  EXPECT_FALSE(notices.flush(start + 999ms));
  std::optional<DownloadNotice> grouped = notices.flush(start + 1s);
  ASSERT_TRUE(grouped);
  EXPECT_EQ(grouped->title, "3 téléchargements terminés");
  EXPECT_EQ(grouped->body, "b.pdf, c.pdf, d.pdf");
  // A grouped notice can reveal one file only: the last one that succeeded.
  EXPECT_EQ(grouped->reveal, path("/d/d.pdf"));
  EXPECT_EQ(notices.due(), std::nullopt);
  EXPECT_FALSE(notices.flush(start + 5s));
  // The grouped notice counts as the last one shown.
  EXPECT_FALSE(notices.ended(false, "e.pdf", std::nullopt, start + 1500ms));
  // With the grouped notice shown at 1 s, e.pdf waits until 2 s. Held alone, it gets the singular
  // wording.
  std::optional<DownloadNotice> single = notices.flush(start + 2s);
  ASSERT_TRUE(single);
  EXPECT_EQ(single->title, "Échec du téléchargement");
  EXPECT_EQ(single->body, "e.pdf");
}

TEST(DownloadNotices, GroupedWordingForFailuresMixesAndLongLists) {
  struct Case {
    std::vector<std::pair<bool, std::string>> waiting;
    std::string title;
    std::string body;
    bool reveal;
  };
  // Successes take the title and failures move to a second line without their names; failures
  // alone take the title. A nameless download is counted but not listed, and after four names an
  // ellipsis replaces the rest.
  const std::vector<Case> cases{
      {{{false, "a"}, {false, "b"}}, "2 téléchargements ont échoué", "a, b", false},
      {{{true, "a"}, {false, "b"}}, "Téléchargement terminé", "a\nÉchec du téléchargement", true},
      {{{true, "a"}, {true, "b"}, {false, "c"}, {false, "d"}, {false, ""}},
       "2 téléchargements terminés",
       "a, b\n3 téléchargements ont échoué",
       true},
      {{{true, "a"}, {true, "b"}, {true, "c"}, {true, "d"}, {true, "e"}, {true, "f"}},
       "6 téléchargements terminés",
       "a, b, c, d, \xE2\x80\xA6",
       true},
      {{{false, ""}}, "Échec du téléchargement", "", false},
  };
  for (const Case& c : cases) {
    DownloadNotices notices(french(), 1s);
    // Uses up the immediate notice, so that every download in the row is held.
    ASSERT_TRUE(notices.ended(true, "first", path("/d/first"), start));
    for (const auto& [success, name] : c.waiting) {
      std::optional<path> written;
      if (success) written = path("/d") / name;
      EXPECT_FALSE(notices.ended(success, name, written, start + 10ms));
    }
    std::optional<DownloadNotice> grouped = notices.flush(start + 1s);
    ASSERT_TRUE(grouped) << c.title;
    EXPECT_EQ(grouped->title, c.title);
    EXPECT_EQ(grouped->body, c.body) << c.title;
    EXPECT_EQ(grouped->reveal.has_value(), c.reveal) << c.title;
  }
}

}  // namespace
