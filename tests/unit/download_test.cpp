#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "cadre/url.hpp"
#include "download.hpp"
#include "support/files.hpp"

namespace fs = std::filesystem;

namespace {

fs::path utf8_path(std::string_view text) {
  std::u8string units;
  for (char c : text) units.push_back(static_cast<char8_t>(c));
  return fs::path(units);
}

std::string utf8_text(const fs::path& path) {
  std::string text;
  for (char8_t unit : path.u8string()) text.push_back(static_cast<char>(unit));
  return text;
}

cadre::Url url(std::string_view text) {
  auto parsed = cadre::parse_url(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(cadre::Url{});
}
const cadre::Url export_url = cadre::parse_url("https://ourdin.example/api/export").value();

// A fresh folder under the system's temporary folder, removed afterwards.
class DownloadFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ =
        fs::temp_directory_path() / ("ourdin-download-test-" + std::to_string(stamp) + "-" + std::to_string(random()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Each file holds its own name, so that any overwrite shows.
  void add_file(const std::string& name) {
    std::ofstream(folder_ / utf8_path(name), std::ios::binary) << "before:" << name;
  }
  void expect_untouched(const std::string& name) {
    EXPECT_EQ(test_support::read_text(folder_ / utf8_path(name)), "before:" + name);
  }

  // Asks `handler` for a destination; the chosen name, or nothing when refused.
  static std::optional<std::string> request(const ourdin::download_handler& handler, fs::path proposal,
                                            const cadre::Url& url, fs::path* chosen = nullptr) {
    cadre::DownloadEvent event = cadre::DownloadRequested{url, std::move(proposal)};
    if (!handler.handle(event)) return std::nullopt;
    const fs::path& destination = std::get<cadre::DownloadRequested>(event).destination;
    if (chosen) *chosen = destination;
    return utf8_text(destination.filename());
  }
  std::optional<std::string> request_name(const ourdin::download_handler& handler, const std::string& proposed_name,
                                          const cadre::Url& url = export_url) {
    fs::path chosen;
    auto name = request(handler, utf8_path(proposed_name), url, &chosen);
    if (name) {
      EXPECT_EQ(chosen.parent_path(), folder_) << *name;
    }
    return name;
  }
  static void finish(const ourdin::download_handler& handler, const cadre::Url& url, std::optional<fs::path> path,
                     bool success) {
    cadre::DownloadEvent event = cadre::DownloadFinished{url, std::move(path), success};
    EXPECT_TRUE(handler.handle(event));
  }

  fs::path folder_;
};

TEST_F(DownloadFolder, NamesByProposalAddressAndWhatIsAlreadyThere) {
  struct Row {
    std::string what;
    fs::path proposal;
    cadre::Url url;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::string expected;
  };
  const std::string partial(ourdin::partial_download_suffix);
  const cadre::Url blob = url("blob:http://127.0.0.1/5f1c-77aa");
  const cadre::Url data = url("data:text/plain,bonjour");
  const std::vector<Row> rows = {
      {"free name", "patron.pdf", export_url, {}, {}, "patron.pdf"},
      {"next free number", "patron.pdf", export_url, {"patron.pdf", "patron (2).pdf"}, {}, "patron (3).pdf"},
      {"a folder takes a name", "patron.pdf", export_url, {"patron.pdf"}, {"patron (2).pdf"}, "patron (3).pdf"},
      {"last dot splits", "archive.tar.gz", export_url, {"archive.tar.gz"}, {}, "archive.tar (2).gz"},
      {"leading dot only", ".config", export_url, {".config"}, {}, ".config (2)"},
#ifndef _WIN32
      {"trailing dot", "rapport.", export_url, {"rapport."}, {}, "rapport (2)."},
#endif
      {"case kept", "Export.PDF", export_url, {"Export.PDF"}, {}, "Export (2).PDF"},
      {"no leading zeros",
       "patron.pdf",
       export_url,
       {"patron.pdf", "patron (2).pdf", "patron (3).pdf", "patron (4).pdf", "patron (5).pdf", "patron (6).pdf",
        "patron (7).pdf", "patron (8).pdf", "patron (9).pdf"},
       {},
       "patron (10).pdf"},
      {"no dot, no extension", "Lisez-moi", export_url, {"Lisez-moi"}, {}, "Lisez-moi (2)"},
      // The web view would move a partial file of the chosen name aside.
      {"a partial file takes its name", "patron.pdf", export_url, {"patron.pdf" + partial}, {}, "patron (2).pdf"},
      {"a partial file takes a number",
       "patron.pdf",
       export_url,
       {"patron.pdf", "patron (2).pdf" + partial},
       {"patron (3).pdf" + partial},
       "patron (4).pdf"},
      {"other folder ignored", fs::path("autre") / "dossier" / "patron.pdf", export_url, {}, {}, "patron.pdf"},
      {"unicode kept", utf8_path("Modèle été.pdf"), export_url, {}, {}, "Modèle été.pdf"},
      {"blob default", fs::path(), blob, {}, {}, "Ourdin-export"},
      {"default numbered without extension", fs::path(), blob, {"Ourdin-export"}, {}, "Ourdin-export (2)"},
      {"data default", fs::path(), data, {"Ourdin-export", "Ourdin-export (2)"}, {}, "Ourdin-export (3)"},
      {"segment without dot", fs::path(), url("https://h.example/files/modele"), {}, {}, "Ourdin-export"},
      {"empty last segment", fs::path(), url("https://h.example/files/"), {}, {}, "Ourdin-export"},
      {"segment, escapes kept, query dropped",
       fs::path(),
       url("https://h.example/f/mon%20modele.svg?x=1#haut"),
       {},
       {},
       "mon%20modele.svg"},
      {"proposal without a file name",
       fs::path("dossier") / "",
       url("https://h.example/f/plan.svg"),
       {"plan.svg"},
       {},
       "plan (2).svg"},
#ifndef _WIN32
      {"proposal not unicode", fs::path("\xff\xfe.pdf"), url("https://h.example/f/plan.svg"), {}, {}, "plan.svg"},
#endif
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const auto& name : row.files) add_file(name);
    for (const auto& name : row.folders) fs::create_directory(folder_ / utf8_path(name));

    const ourdin::download_handler handler(folder_);
    fs::path chosen;
    EXPECT_EQ(request(handler, row.proposal, row.url, &chosen), row.expected);
    EXPECT_EQ(chosen.parent_path(), folder_);
    for (const auto& name : row.files) expect_untouched(name);
  }
}

TEST_F(DownloadFolder, WithoutFolderANameIsClaimedInTheProposedFolder) {
  // The web view's own proposal may name the user's file: handed over as it
  // is, the web view's failed exclusive create would delete that file.
  add_file("patron.pdf");
  const ourdin::download_handler handler(std::nullopt);
  for (const char* expected : {"patron (2).pdf", "patron (3).pdf"}) {
    cadre::DownloadEvent event = cadre::DownloadRequested{export_url, folder_ / "patron.pdf"};
    ASSERT_TRUE(handler.handle(event));
    const auto& requested = std::get<cadre::DownloadRequested>(event);
    EXPECT_EQ(requested.destination, folder_ / expected);
    EXPECT_TRUE(requested.placeholder);
    EXPECT_EQ(fs::file_size(requested.destination), 0u);
  }
  expect_untouched("patron.pdf");

  fs::path chosen;
  EXPECT_EQ(request(handler, folder_ / "croquis.svg", export_url, &chosen), "croquis.svg");
  EXPECT_EQ(chosen, folder_ / "croquis.svg");
  // A failed download frees its name there too.
  finish(handler, export_url, chosen, false);
  EXPECT_FALSE(fs::exists(chosen));

  // A proposal without a folder, or into a folder that is not there, claims
  // nothing: the download is refused.
  EXPECT_EQ(request(handler, fs::path("patron.pdf"), export_url), std::nullopt);
  EXPECT_EQ(request(handler, fs::path(), export_url), std::nullopt);
  EXPECT_EQ(request(handler, folder_ / "absent" / "patron.pdf", export_url), std::nullopt);
  EXPECT_FALSE(fs::exists(folder_ / "absent"));
}

TEST_F(DownloadFolder, AnyEntryCountsAsTakenLinksIncluded) {
  const fs::path outside = folder_ / "outside";
  fs::create_directory(outside);
  std::error_code error;
  fs::create_symlink(outside / "missing.pdf", folder_ / "patron.pdf", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  fs::create_directory_symlink(outside, folder_ / "patron (2).pdf");

  EXPECT_TRUE(ourdin::download_path_taken(folder_ / "patron.pdf"));
  EXPECT_TRUE(ourdin::download_path_taken(folder_ / "outside"));
  EXPECT_FALSE(ourdin::download_path_taken(folder_ / "nothing.pdf"));

  const ourdin::download_handler handler(folder_);
  EXPECT_EQ(request_name(handler, "patron.pdf"), "patron (3).pdf");
  EXPECT_FALSE(fs::exists(outside / "missing.pdf"));
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(DownloadFolder, PastTheNumberedNamesNoExistingPathIsHandedBack) {
  add_file("patron.pdf");
  for (int n = 2; n <= 999; ++n) add_file("patron (" + std::to_string(n) + ").pdf");

  const ourdin::download_handler handler(folder_);
  EXPECT_EQ(request_name(handler, "patron.pdf"), "patron (1000).pdf");
  expect_untouched("patron.pdf");
  expect_untouched("patron (999).pdf");

#ifndef _WIN32  // nine thousand more files take minutes under Wine
  for (int n = 1000; n <= ourdin::last_download_number; ++n) add_file("patron (" + std::to_string(n) + ").pdf");
  EXPECT_EQ(request_name(ourdin::download_handler(folder_), "patron.pdf"), std::nullopt);
  for (int n : {2, 500, 999, 1000, ourdin::last_download_number}) {
    expect_untouched("patron (" + std::to_string(n) + ").pdf");
  }
  expect_untouched("patron.pdf");
#endif
}

TEST_F(DownloadFolder, WithManyNamesTakenTheFirstFreeNumberIsStillFound) {
  // Past the first few candidates the folder is listed once rather than
  // asked about each name: gaps, folders and look-alikes must read the same.
  add_file("patron.pdf");
  for (int n = 2; n <= 40; ++n) {
    if (n != 25 && n != 33) add_file("patron (" + std::to_string(n) + ").pdf");
  }
  for (const char* lookalike : {"patron (025).pdf", "patron (25).pdf.part", "patron (25)x.pdf", "patron (25)",
                                 "xpatron (25).pdf"}) {
    add_file(lookalike);
  }
  const std::string partial(ourdin::partial_download_suffix);
  add_file("patron (25).pdf" + partial + "~");
  fs::create_directory(folder_ / "patron (33).pdf");
  add_file("patron (41).pdf" + partial);

  const ourdin::download_handler handler(folder_);
  EXPECT_EQ(request_name(handler, "patron.pdf"), "patron (25).pdf");
  // (25) is now claimed, (33) is a folder and (41) a partial file.
  EXPECT_EQ(request_name(handler, "patron.pdf"), "patron (42).pdf");
  expect_untouched("patron (41).pdf" + partial);
  expect_untouched("patron (025).pdf");
  EXPECT_TRUE(fs::is_directory(folder_ / "patron (33).pdf"));
}

#ifndef _WIN32  // Windows reports a file used as a folder as "not found"
TEST_F(DownloadFolder, AFolderThatCannotBeLookedIntoRefuses) {
  // Not "no such entry": the lookup fails with "not a directory".
  add_file("pas-un-dossier");
  const ourdin::download_handler handler(folder_ / "pas-un-dossier");
  EXPECT_EQ(request(handler, fs::path("patron.pdf"), export_url), std::nullopt);
  expect_untouched("pas-un-dossier");
}
#endif

TEST_F(DownloadFolder, AChosenNameIsClaimedOnDiskUntilItsDownloadEnds) {
  const ourdin::download_handler handler(folder_);
  // The window keeps its own copy inside a std::function; copies share.
  const ourdin::download_handler copy = handler;
  const cadre::Url first = url("https://h.example/a/patron.pdf");
  const cadre::Url same = url("https://h.example/a/patron.pdf");

  // The claim is an empty file, there as soon as the name is handed out,
  // and the web view is told that it may write over it.
  cadre::DownloadEvent event = cadre::DownloadRequested{first, fs::path("patron.pdf")};
  ASSERT_TRUE(handler.handle(event));
  EXPECT_TRUE(std::get<cadre::DownloadRequested>(event).placeholder);
  EXPECT_EQ(std::get<cadre::DownloadRequested>(event).destination, folder_ / "patron.pdf");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "patron.pdf"));
  EXPECT_EQ(fs::file_size(folder_ / "patron.pdf"), 0u);

  // Another handler (another window or instance of the program) sees it.
  EXPECT_EQ(request_name(ourdin::download_handler(folder_), "patron.pdf"), "patron (2).pdf");
  EXPECT_EQ(request_name(copy, "patron.pdf", same), "patron (3).pdf");

  // (3), from the same address as the first, fails: only its own name is
  // freed, and the first's claim stands.
  finish(copy, same, folder_ / "patron (3).pdf", false);
  EXPECT_FALSE(fs::exists(folder_ / "patron (3).pdf"));
  EXPECT_TRUE(fs::exists(folder_ / "patron.pdf"));
  EXPECT_EQ(request_name(handler, "patron.pdf", same), "patron (3).pdf");

  // An end without a path frees nothing.
  finish(handler, same, std::nullopt, false);
  EXPECT_EQ(request_name(handler, "patron.pdf"), "patron (4).pdf");

  // A failed download whose file is no longer empty leaves it alone; so
  // does one that succeeded, and one that is not ours.
  std::ofstream(folder_ / "patron (4).pdf", std::ios::binary) << "written meanwhile";
  finish(handler, same, folder_ / "patron (4).pdf", false);
  EXPECT_EQ(test_support::read_text(folder_ / "patron (4).pdf"), "written meanwhile");
  finish(handler, first, folder_ / "patron.pdf", true);
  EXPECT_TRUE(fs::exists(folder_ / "patron.pdf"));
  std::ofstream(folder_ / "vide.pdf", std::ios::binary).close();
  finish(handler, first, folder_ / "vide.pdf", false);
  EXPECT_TRUE(fs::exists(folder_ / "vide.pdf"));
}

#ifdef _WIN32
TEST_F(DownloadFolder, TheFileSystemDecidesWhichNamesAreTheSame) {
  // Names that differ only in case are one name there, accents included.
  const ourdin::download_handler handler(folder_);
  EXPECT_EQ(request_name(handler, "\xC3\x89t\xC3\xA9.pdf"), "\xC3\x89t\xC3\xA9.pdf");
  EXPECT_EQ(request_name(handler, "\xC3\xA9t\xC3\xA9.pdf"), "\xC3\xA9t\xC3\xA9 (2).pdf");
}
#endif

TEST_F(DownloadFolder, AMissingFolderIsCreatedAnUnwritableOneRefuses) {
  const ourdin::download_handler handler(folder_ / "T\xC3\xA9l\xC3\xA9" "chargements");
  fs::path chosen;
  EXPECT_EQ(request(handler, fs::path("patron.pdf"), export_url, &chosen), "patron.pdf");
  EXPECT_TRUE(fs::is_regular_file(chosen));
#ifndef _WIN32
  if (::geteuid() != 0) {  // permissions do not hold back root
    fs::create_directory(folder_ / "lecture-seule");
    fs::permissions(folder_ / "lecture-seule", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(request(ourdin::download_handler(folder_ / "lecture-seule"), fs::path("patron.pdf"), export_url),
              std::nullopt);
  }
#endif
}

#ifndef _WIN32  // there the folder's own length shortens names further (below)
TEST_F(DownloadFolder, LongNamesLeaveRoomForTheCounterAndThePartialSuffix) {
  // 245 bytes: a valid name, but not once the web view adds its suffix.
  const std::string long_name = std::string(241, 'L') + ".txt";
  const ourdin::download_handler handler(folder_);
  fs::path chosen;
  const auto name = request(handler, utf8_path(long_name), export_url, &chosen);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(*name, std::string(ourdin::max_download_name_bytes - 4, 'L') + ".txt");

  // The longest name ever handed out, as the web view writes it meanwhile,
  // is one the file system accepts.
  const auto parts = ourdin::split_file_name(*name);
  const std::string longest =
      ourdin::numbered_file_name(parts, ourdin::last_download_number) + std::string(ourdin::partial_download_suffix);
  EXPECT_EQ(longest.size(), 255u);
  add_file(longest);
  expect_untouched(longest);
}
#endif

#ifdef _WIN32
TEST_F(DownloadFolder, TheWholeDestinationStaysWithinWhatTheRuntimeWrites) {
  const ourdin::download_handler handler(folder_);
  const std::wstring partial = utf8_path(ourdin::partial_download_suffix).wstring();
  bool first = true;
  for (const std::string& name : {std::string(300, 'L') + ".pdf", std::string(300, 'L') + " . .pdf",
                                  "CON" + std::string(300, ' ') + ".pdf"}) {
    fs::path chosen;
    ASSERT_TRUE(request(handler, utf8_path(name), export_url, &chosen).has_value()) << name;
    // As written meanwhile, with its partial suffix; the first name, not
    // numbered yet, also with the longest counter it may be given.
    const std::size_t counter = first ? std::wstring(L" (9999)").size() : 0;
    EXPECT_LE(chosen.wstring().size() + counter + partial.size(), ourdin::max_windows_download_path_units)
        << utf8_text(chosen);
    EXPECT_EQ(ourdin::safe_file_name(utf8_text(chosen.filename())), utf8_text(chosen.filename()));
    first = false;
  }
}
#endif

TEST(DownloadNames, TheWholePathStaysWithinTheLimit) {
  // 100 units of folder, a separator, " (9999)" and the partial suffix
  // leave this many units for the name under a limit of 259.
  const fs::path folder = utf8_path("C:/" + std::string(97, 'd'));
  const std::size_t room = 259 - 100 - 1 - 7 - ourdin::partial_download_suffix.size();
  std::string japanese;  // three bytes, one unit each
  for (int i = 0; i < 200; ++i) japanese += "\xE6\x97\xA5";
  std::string emoji;  // four bytes, two units each
  for (int i = 0; i < 100; ++i) emoji += "\xF0\x9F\x98\x80";
  struct Row {
    std::string name;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"patron.pdf", "patron.pdf"},
      {std::string(room, 'a'), std::string(room, 'a')},
      {std::string(300, 'a') + ".pdf", std::string(room - 4, 'a') + ".pdf"},
      {japanese + ".pdf", japanese.substr(0, 3 * (room - 4)) + ".pdf"},
      // Never half a surrogate pair: one unit short rather than over.
      {emoji + ".pdf", emoji.substr(0, 4 * ((room - 4) / 2)) + ".pdf"},
      {"x." + std::string(200, 'e'), ("x." + std::string(200, 'e')).substr(0, room)},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ourdin::fit_download_name(row.name, folder, 259), row.expected) << row.name.substr(0, 20);
  }
  // A folder that leaves no room for a name: no destination at all.
  EXPECT_EQ(ourdin::fit_download_name("a.pdf", utf8_path("C:/" + std::string(240, 'd')), 259), std::nullopt);
}

TEST(DownloadNames, UnsafeNamesAreReplacedOrdinaryOnesKept) {
  struct Row {
    std::string from;
    std::string expected;
  };
  const std::string overlong_stem(300, 'a');
  std::string accented_stem;
  for (int i = 0; i < 200; ++i) accented_stem += "é";
  const std::vector<Row> rows = {
      {"patron.pdf", "patron.pdf"},
      {"Modèle été — v2.pdf", "Modèle été — v2.pdf"},
      {"..config", "..config"},
      {"a/b.txt", "a_b.txt"},
      {"..\\..\\evil.txt", ".._.._evil.txt"},
      {"C:evil.txt", "C_evil.txt"},
      {"z:", "z_"},
      {std::string("a\0b.txt", 7), "a_b.txt"},
      {"a\tb\x1f"
       "c\x7f.txt",
       "a_b_c_.txt"},
      {".", "_"},
      {"..", "__"},
      {overlong_stem + ".pdf", std::string(ourdin::max_download_name_bytes - 4, 'a') + ".pdf"},
      {"x." + overlong_stem, "x." + std::string(ourdin::max_download_name_bytes - 2, 'a')},
#ifdef _WIN32
      {"12:30.txt", "12_30.txt"},
      {"a<b>c\"d|e?f*g", "a_b_c_d_e_f_g"},
      {"CON", "CON_"},
      {"con.txt", "con_.txt"},
      {"Lpt9.tar.gz", "Lpt9_.tar.gz"},
      {"NUL .txt", "NUL_ .txt"},
      {"COM10.txt", "COM10.txt"},
      {"com0.txt", "com0_.txt"},
      {"LPT0", "LPT0_"},
      {"COM\xC2\xB9.log", "COM\xC2\xB9_.log"},
      {"lpt\xC2\xB3", "lpt\xC2\xB3_"},
      {"COM\xC2\xB4.txt", "COM\xC2\xB4.txt"},
      {"CONIN$", "CONIN$_"},
      {"conout$.txt", "conout$_.txt"},
      {"CONSOLE.txt", "CONSOLE.txt"},
      {"rapport.", "rapport_"},
      {"x . ", "x___"},
#else
      {"12:30.txt", "12:30.txt"},
      {"a<b>c\"d|e?f*g", "a<b>c\"d|e?f*g"},
      {"CON", "CON"},
      {"rapport.", "rapport."},
#endif
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ourdin::safe_file_name(row.from), row.expected) << row.from;
  }

  // Shortened on a character boundary, extension kept.
  const std::string accented = ourdin::safe_file_name(accented_stem + ".pdf");
  EXPECT_LE(accented.size(), ourdin::max_download_name_bytes);
  EXPECT_GT(accented.size(), ourdin::max_download_name_bytes - 2);
  EXPECT_TRUE(accented.ends_with("é.pdf")) << accented;

  EXPECT_EQ(ourdin::numbered_file_name(ourdin::split_file_name(""), 2), "fichier (2)");
}

TEST_F(DownloadFolder, NamesFromOutsideStayInsideTheFolder) {
  add_file("C_evil.svg");
  const ourdin::download_handler handler(folder_);
  // Non-web schemes keep backslashes and colons inside a segment.
  const cadre::Url drive = url("x-app://h/C:evil.svg");
  const cadre::Url backslash = url("x-app://h/..\\..\\evil.svg");
  EXPECT_EQ(request_name(handler, "", drive), "C_evil (2).svg");
  EXPECT_EQ(request_name(handler, "", backslash), ".._.._evil.svg");
  EXPECT_EQ(request_name(handler, "..", export_url), "__");
#ifdef _WIN32
  // There a backslash separates folders: only the last part is the name.
  EXPECT_EQ(request_name(handler, "..\\..\\x.pdf", export_url), "x.pdf");
#else
  EXPECT_EQ(request_name(handler, "..\\..\\x.pdf", export_url), ".._.._x.pdf");
#endif
  expect_untouched("C_evil.svg");
}

}  // namespace
