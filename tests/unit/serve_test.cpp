// Serving embedded files: which entry a requested address finds, and what
// answer goes back to the web view.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "build_config.hpp"
#include "cadre/embedded.hpp"
#include "cadre/serve.hpp"
#include "config.hpp"
#include "support/files.hpp"

const cadre::EmbeddedFiles& ourdin_assets();

namespace {

// The origin passed to serve_embedded() in most tests: it is stripped from the requested address
// and sent back in the Access-Control-Allow-Origin header.
constexpr std::string_view kOrigin = "http://127.0.0.1:4321";

std::string text_of(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Compresses a text into one complete brotli stream, the form in which the table holds its files.
std::vector<std::uint8_t> brotli(std::string_view text) {
  // An upper bound for the output. The encoder reads `size` as the room available and overwrites
  // it with the bytes written, hence the resize afterwards: without it the stream would end in
  // unused bytes, which the lookup refuses.
  std::size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::vector<std::uint8_t> out(size);
  const bool ok = BrotliEncoderCompress(11, 22, BROTLI_MODE_GENERIC, text.size(),
                                        reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                        out.data());
  EXPECT_TRUE(ok);
  out.resize(size);
  return out;
}

// A small table of embedded files built the way the build tool builds one.
class Fixture {
 public:
  // `size` is the length expected after decompression, not that of the stream. It is given
  // separately so that a test can record a wrong one.
  void add(std::string key, std::vector<std::uint8_t> stream, std::size_t size) {
    keys_.push_back(std::move(key));
    streams_.push_back(std::move(stream));
    sizes_.push_back(size);
  }
  void add_text(std::string key, std::string_view content) {
    add(std::move(key), brotli(content), content.size());
  }

  // Rebuilds the entries from scratch, so calling it again does not list a file twice. The entries
  // refer to strings and streams owned by this object, so the Fixture has to outlive the table.
  cadre::EmbeddedFiles table() {
    entries_.clear();
    for (std::size_t i = 0; i < keys_.size(); ++i) entries_.push_back({keys_[i], streams_[i], sizes_[i]});
    return cadre::EmbeddedFiles(entries_);
  }

 private:
  // A deque leaves its elements in place when it grows at the end. A vector would move them, and a
  // short string keeps its characters inside itself, so a view of it would dangle.
  std::deque<std::string> keys_;  // stable addresses for the entries' views
  std::deque<std::vector<std::uint8_t>> streams_;
  std::vector<std::size_t> sizes_;
  std::vector<cadre::EmbeddedFile> entries_;
};

const std::string kLauncher = "<!DOCTYPE html><html lang=\"fr\"><title>L</title></html>";
// The explicit length, 16, keeps the NUL bytes: a string built from the bare literal would stop at
// the first one.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + "still";
const std::string kGif = "GIF89a" + std::string("\x01\x00\x01\x00\xf7\x00\x00", 7) + "anim";
// Starts like HTML, so only the extension can say it is SVG.
const std::string kSvg = "<!-- drawn by hand --><svg xmlns=\"http://www.w3.org/2000/svg\"/>";

// Built once, on the first call, and then shared by the tests. Being local to the function, it
// cannot be built before the constants above that it reads.
Fixture& fixture() {
  static Fixture table = [] {
    Fixture f;
    f.add_text("/index.html", kLauncher);
    f.add_text("/logo.png", kPng);
    f.add_text("/logo-anime.gif", kGif);
    f.add_text("/guide.html", "<p>guide</p>");
    f.add_text("/doc/index.html", "<h1>doc</h1>");
    f.add_text("/style.css", "body{color:red}");
    f.add_text("/notes", "plain words");
    f.add_text("/blob.bin", std::string("\x01\x02\x03\x04", 4));
    f.add_text("/icon.svg", kSvg);
    f.add_text("/caf\xC3\xA9.txt", "accent");
    // The key holds U+FFFD itself. A request for "/%FF.txt" decodes to an invalid byte, which is
    // replaced by that character and so finds this entry.
    f.add_text("/\xEF\xBF\xBD.txt", "replacement");
    // Damaged in the middle and at the end, while the size recorded stays the true one: what fails
    // is the stream, not the size.
    std::vector<std::uint8_t> corrupt = brotli(kPng);
    corrupt[corrupt.size() / 2] ^= 0xFF;
    corrupt.back() ^= 0x55;
    f.add("/broken.png", corrupt, kPng.size());
    // Cut three bytes short, so the stream never reaches its end.
    std::vector<std::uint8_t> cut = brotli(kGif);
    cut.resize(cut.size() - 3);
    f.add("/cut.gif", cut, kGif.size());
    // Found when "/broken.png" itself does not decompress: the key with ".html" added is tried
    // before the launcher page. The text is 21 bytes long.
    f.add("/broken.png.html", brotli("<p>next candidate</p>"), 21);
    // Whole streams that do not match the size recorded for them.
    f.add("/longer.txt", brotli("eleven char"), 10);
    // The text has 11 bytes. The entry before claims 10 and this one 12, so a size wrong in either
    // direction is refused.
    f.add("/shorter.txt", brotli("eleven char"), 12);
    // Here the size is right, and the one byte after the end of the stream is what makes the
    // lookup fail.
    std::vector<std::uint8_t> trailing = brotli("eleven char");
    trailing.push_back(0);
    f.add("/trailing.txt", trailing, 11);
    return f;
  }();
  return table;
}

struct ServeCase {
  std::string request;
  std::string body;
  std::string content_type;
};

// Found by GoogleTest when it prints a parameter: a failing case then shows its request instead of
// the raw bytes of the structure.
void PrintTo(const ServeCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class ServeTable : public testing::TestWithParam<ServeCase> {};

TEST_P(ServeTable, AnswersWithTheEntryFoundAndTheOriginHeader) {
  const ServeCase& c = GetParam();
  cadre::Response r = cadre::serve_embedded(fixture().table(), c.request, kOrigin);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(text_of(r.body), c.body);
  EXPECT_EQ(r.content_type, c.content_type);
  // An ASSERT, because the lines below index the first header and must not run on an empty list.
  ASSERT_EQ(r.headers.size(), 1u) << "only the origin header; no content-security policy";
  EXPECT_EQ(r.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(r.headers[0].second, kOrigin);
}

// The requests are put together with "+", which does not join a string_view to a literal, so they
// need this copy as a string.
const std::string kOriginS(kOrigin);

INSTANTIATE_TEST_SUITE_P(
    Requests, ServeTable,
    testing::Values(
        // The start address, the bare origin and "/" give the launcher.
        ServeCase{"index.html", kLauncher, "text/html"},
        ServeCase{kOriginS, kLauncher, "text/html"},
        ServeCase{kOriginS + "/", kLauncher, "text/html"},
        ServeCase{kOriginS + "/index.html", kLauncher, "text/html"},
        ServeCase{kOriginS + "/logo.png?v=2", kPng, "image/png"},
        ServeCase{kOriginS + "/logo.png#top", kPng, "image/png"},
        ServeCase{kOriginS + "/logo.png/", kPng, "image/png"},
        // Keys match case-sensitively; the miss falls through to the launcher,
        // which its bytes say is HTML whatever the requested extension.
        ServeCase{kOriginS + "/LOGO.PNG", kLauncher, "text/html"},
        ServeCase{kOriginS + "/index", kLauncher, "text/html"},
        ServeCase{kOriginS + "/guide", "<p>guide</p>", "text/html"},
        ServeCase{kOriginS + "/doc", "<h1>doc</h1>", "text/html"},
        ServeCase{kOriginS + "/doc/", "<h1>doc</h1>", "text/html"},
        ServeCase{kOriginS + "/logo%2Danime.gif", kGif, "image/gif"},
        ServeCase{kOriginS + "/caf%C3%A9.txt", "accent", "text/plain"},
        ServeCase{kOriginS + "/%FF.txt", "replacement", "text/plain"},
        // Key normalisation: backslashes separate, "." and empty parts go.
        ServeCase{kOriginS + "/.//doc\\.\\index.html", "<h1>doc</h1>", "text/html"},
        ServeCase{kOriginS + "/doc/../logo.png", kLauncher, "text/html"},
        // A stream that does not decompress counts as missing.
        ServeCase{kOriginS + "/broken.png", "<p>next candidate</p>", "text/html"},
        ServeCase{kOriginS + "/cut.gif", kLauncher, "text/html"},
        // Plain text falls back to the extension; SVG always follows it.
        ServeCase{kOriginS + "/style.css", "body{color:red}", "text/css"},
        ServeCase{kOriginS + "/notes", "plain words", "text/plain"},
        ServeCase{kOriginS + "/icon.svg", kSvg, "image/svg+xml"},
        ServeCase{kOriginS + "/blob.bin", std::string("\x01\x02\x03\x04", 4),
                  "application/octet-stream"},
        // The path of another origin (the web view's own scheme spelling).
        ServeCase{"ourdin://localhost/logo.png", kPng, "image/png"},
        // An origin that is only a prefix of the host and port is not ours.
        ServeCase{kOriginS + "0/logo.png", kPng, "image/png"}));

// The table test above sees only the page served instead. This one asks the table directly, to
// show that the entries themselves are refused, and that an intact one is not.
TEST(ServeEmbedded, BrokenStreamsOfTheFixtureDoNotDecompress) {
  cadre::EmbeddedFiles files = fixture().table();
  EXPECT_FALSE(files.lookup("/broken.png"));
  EXPECT_FALSE(files.lookup("/cut.gif"));
  EXPECT_FALSE(files.lookup("/longer.txt"));
  EXPECT_FALSE(files.lookup("/shorter.txt"));
  EXPECT_FALSE(files.lookup("/trailing.txt"));
  EXPECT_TRUE(files.lookup("/logo.png"));
}

// 0xE9 opens a three-byte sequence in UTF-8, but "<" cannot continue it, so that single byte
// becomes U+FFFD. The body grows from 11 to 13 bytes; the recorded size applies to the
// decompressed bytes, before this replacement.
TEST(ServeEmbedded, InvalidUtf8InAnHtmlEntryIsReplaced) {
  Fixture f;
  f.add_text("/index.html", "<p>caf\xE9</p>");
  cadre::Response r = cadre::serve_embedded(f.table(), "index.html", kOrigin);
  EXPECT_EQ(text_of(r.body), "<p>caf\xEF\xBF\xBD</p>");
  EXPECT_EQ(r.content_type, "text/html");
}

// Two conditions must both hold: the page belongs to the embedded origin, and the Origin header is
// either absent or exactly that origin. For the page, the origin has to be followed by the end of
// the address, "/" or "?" in the accepted cases; a ".", ":" or "@" there makes it another host.
TEST(EmbeddedRequestAllowed, OnlyForTheEmbeddedOriginsOwnPages) {
  const std::string_view origin = "cadre://localhost";
  const std::optional<std::string_view> none;
  struct Case {
    // Absent and empty differ: no header is accepted on an embedded page, while an empty one is
    // refused.
    std::optional<std::string_view> origin_header;
    std::string_view page;
    bool allowed;
  };
  const Case cases[] = {
      // The launcher, its images, a navigation to it: no Origin header, or
      // its own.
      {none, "cadre://localhost/index.html", true},
      {none, "cadre://localhost", true},
      {none, "cadre://localhost?x#y", true},
      {"cadre://localhost", "cadre://localhost/index.html#haut", true},
      // Another site's page: its images, frames and scripts, and its
      // requests, which name it.
      {none, "https://ourdin.fr/app/", false},
      {"https://ourdin.fr", "https://ourdin.fr/app/", false},
      // A navigation to the embedded content under way: the page that asks
      // is still another site's.
      {"https://ourdin.fr", "cadre://localhost/index.html", false},
      {"null", "cadre://localhost/index.html", false},
      {"", "cadre://localhost/index.html", false},
      // Look-alikes of the embedded origin.
      {none, "cadre://localhost.example/", false},
      {none, "cadre://localhost:1/", false},
      {none, "cadre://localhost@example/", false},
      {none, "CADRE://localhost/", false},
      {none, "", false},
      {"cadre://localhost/", "cadre://localhost/", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cadre::embedded_request_allowed(c.origin_header, c.page, origin), c.allowed)
        << (c.origin_header ? *c.origin_header : "no Origin") << " on " << c.page;
  }
}

// The escapes are turned into bytes first and the UTF-8 is repaired afterwards. A sequence broken
// off after a valid start gives one U+FFFD, but bytes that cannot belong together give one each:
// 0xED allows no 0xA0 after it, so "%ED%A0%80" gives three. An incomplete or non-hexadecimal
// escape is kept as written.
TEST(PercentDecode, InvalidUtf8BecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"/logo%2Danime.gif", "/logo-anime.gif"},
      {"%e2%80%a6", "\xE2\x80\xA6"},
      {"%FF", fffd},
      {"a%E2%82", "a" + fffd},                       // truncated sequence: one U+FFFD
      {"%C0%AF", fffd + fffd},                       // overlong
      {"%ED%A0%80", fffd + fffd + fffd},             // surrogate
      {"%F4%90%80%80", fffd + fffd + fffd + fffd},   // beyond U+10FFFF
      {"%E2%82%41", fffd + "A"},
      {"100%", "100%"},
      {"%2", "%2"},
      {"%zz%4", "%zz%4"},
      {"%25", "%"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(cadre::percent_decode_utf8(input), expected) << input;
  }
}

// A part is dropped only when it is exactly ".", so ".hidden" and ".." stay. The key gets one
// leading slash whether or not the input had one.
TEST(NormalizeAssetKey, SeparatesOnBothSlashesAndDropsEmptyAndDotParts) {
  const std::pair<std::string, std::string> cases[] = {
      {"index.html", "/index.html"},
      {"/index.html", "/index.html"},
      {"doc\\index.html", "/doc/index.html"},
      {"./a//b/./c/", "/a/b/c"},
      {"a/../b", "/a/../b"},  // ".." is kept: keys are matched, not resolved
      {"..", "/.."},
      {".hidden", "/.hidden"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(cadre::normalize_asset_key(input), expected) << input;
  }
}

TEST(ProgramAssets, HoldTheLauncherPageAndItsTwoImages) {
  std::vector<std::string> keys;
  // Copied into strings and sorted, so the comparison does not depend on the order of the table.
  // It still fails on an additional or a missing file.
  for (const cadre::EmbeddedFile& file : ourdin_assets().files()) keys.emplace_back(file.key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"/index.html", "/logo-anime.gif", "/logo.png"}));

  // The folder the embedded files were taken from: each must come back byte for byte.
  const std::filesystem::path stage = OURDIN_LANCEUR_STAGE_DIR;
  for (const std::string& key : keys) {
    auto bytes = ourdin_assets().lookup(key);
    ASSERT_TRUE(bytes) << key;
    // The leading slash has to go: joining a path with an absolute one would discard the stage
    // folder.
    EXPECT_EQ(*bytes, test_support::read_bytes(stage / key.substr(1))) << key;
  }
}

// Normalisation and the fallback keys belong to serve_embedded(). The table itself matches whole
// keys, so "index.html" is not found here although the same request is served.
TEST(ProgramAssets, LookupsAreExact) {
  for (const char* key : {"index.html", "/INDEX.HTML", "/logo.png/", "//logo.png", "/logo.png ",
                          "/logo", "/", ""}) {
    EXPECT_FALSE(ourdin_assets().lookup(key)) << key;
  }
}

// Looks for the address and host of this build at the exact places in the page where they are
// filled in, so a change of wording or spacing there must be repeated here.
TEST(ProgramAssets, LauncherPageCarriesTheBuiltInAddress) {
  auto page = ourdin_assets().lookup("/index.html");
  ASSERT_TRUE(page);
  const std::string text = text_of(*page);
  EXPECT_NE(text.find("const APP = \"" + std::string(ourdin::build::app_url) + "\";"),
            std::string::npos);
  EXPECT_NE(text.find("passent par " + std::string(ourdin::build::app_host) + "), puis"),
            std::string::npos);
  // Matches a name between two "@" signs, the form of a variable still to be filled in. A single
  // "@", as in a mail address, does not match.
  EXPECT_FALSE(std::regex_search(text, std::regex("@[A-Za-z0-9_]+@")))
      << "a build variable was left unreplaced";
}

// The main window shows this colour until the page paints: any other would
// flash at every start.
TEST(ProgramAssets, WindowBackgroundIsTheLauncherPagesOwn) {
  auto page = ourdin_assets().lookup("/index.html");
  ASSERT_TRUE(page);
  // The match refers to characters of this string, so the text needs a name and must live as long
  // as `match` is read.
  const std::string text = text_of(*page);
  std::smatch match;
  // Finds the six-digit colour that ends the background declaration of the body rule, after other
  // values if there are any: "body{margin:0;background:none #102030}" gives "102030". A
  // three-digit colour or a colour name does not match and fails the test.
  ASSERT_TRUE(std::regex_search(text, match, std::regex(R"(body\{[^}]*background:(?:[^;}]*[ ,])?#([0-9a-fA-F]{6})\s*[;}])")))
      << "no background colour on the page's body";
  const unsigned long page_colour = std::stoul(match[1].str(), nullptr, 16);
  const cadre::Rgb window = ourdin::launcher_background;
  // Packs the three components in the order of the hexadecimal notation: 0x10, 0x20 and 0x30
  // become 0x102030.
  EXPECT_EQ(page_colour, (static_cast<unsigned long>(window.red) << 16) |
                             (static_cast<unsigned long>(window.green) << 8) | window.blue);
}

// Repeats the essential requests on the program's real files. "LOGO.PNG" matches no key and gets
// the launcher page, hence its HTML type.
TEST(ProgramAssets, ServedAsTheProgramServesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"index.html", "text/html"},
      {"logo.png", "image/png"},
      {"logo-anime.gif", "image/gif"},
      {"LOGO.PNG", "text/html"},
  };
  const std::string origin(kOrigin);
  for (const auto& [path, type] : cases) {
    cadre::Response r = cadre::serve_embedded(ourdin_assets(), origin + "/" + path, kOrigin);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.content_type, type) << path;
    EXPECT_FALSE(r.body.empty()) << path;
  }
}

TEST(HeaderBlock, ContentTypeFirstThenTheResponseHeadersAsCrlfLines) {
  cadre::Response r = cadre::serve_embedded(ourdin_assets(), "https://cadre.localhost/logo.png",
                                            "https://cadre.localhost");
  // The lines are separated by CRLF and the last one has none, so a caller that adds lines must
  // put the separator in first.
  EXPECT_EQ(cadre::header_block(r),
            "Content-Type: image/png\r\nAccess-Control-Allow-Origin: https://cadre.localhost");

  // A line break or a colon in a name would add a header of its own: left out.
  cadre::Response odd;
  odd.content_type = "text/plain";
  // A bad header is dropped whole, not shortened: "X-A" disappears although its value starts well.
  // An empty name is refused too, which leaves "X-D".
  odd.headers = {{"X-A", "1\r\nSet-Cookie: x"}, {"X-B\n", "2"}, {"X:C", "3"}, {"", "4"}, {"X-D", "ok"}};
  EXPECT_EQ(cadre::header_block(odd), "Content-Type: text/plain\r\nX-D: ok");
}

TEST(PreconnectLinks, OnTheLauncherPageOnlyWithBothCredentialModes) {
  const std::vector<std::string> origins{"https://ourdin.fr"};
  const std::string origin(kOrigin);
  // Browsers keep connections with and without credentials apart, so a hint for one kind does not
  // serve the other: each origin is listed twice, the second time with "crossorigin".
  const std::string both =
      "<https://ourdin.fr>; rel=preconnect, <https://ourdin.fr>; rel=preconnect; crossorigin";
  // Gives the value of the first Link header. The marker keeps a missing header distinct from one
  // with an empty value.
  auto link_of = [](const cadre::Response& r) {
    auto found = std::find_if(r.headers.begin(), r.headers.end(), [](const auto& h) { return h.first == "Link"; });
    return found == r.headers.end() ? std::string("(none)") : found->second;
  };
  // The page gets both hints; its images, and answers that are no page, none.
  const std::pair<std::string, std::string> cases[] = {
      {"index.html", both}, {"", both}, {"logo.png", "(none)"}, {"logo-anime.gif", "(none)"}};
  for (const auto& [path, expected] : cases) {
    cadre::Response r = cadre::serve_embedded(ourdin_assets(), origin + "/" + path, kOrigin);
    cadre::add_preconnect_links(r, origins);
    EXPECT_EQ(link_of(r), expected) << path;
  }
  // The type is that of a page, so the status alone has to rule this answer out.
  cadre::Response missing;
  missing.status = 404;
  missing.content_type = "text/html";
  cadre::add_preconnect_links(missing, origins);
  EXPECT_EQ(link_of(missing), "(none)");

  // What could break out of the header or the link target is left out; no
  // origin at all, no header.
  const std::vector<std::string> odd{"javascript:alert(1)", "https://a.fr>; rel=x", "https://b.fr/path",
                                     "https://c.fr\r\nSet-Cookie: x", "https://", "http://127.0.0.1:18766"};
  // A full address with a path and a scheme without a host are not origins either. The last entry
  // of the list is the one that passes, and its port is kept.
  cadre::Response page = cadre::serve_embedded(ourdin_assets(), origin + "/index.html", kOrigin);
  cadre::add_preconnect_links(page, odd);
  EXPECT_EQ(link_of(page), "<http://127.0.0.1:18766>; rel=preconnect, <http://127.0.0.1:18766>; rel=preconnect; crossorigin");
  cadre::Response bare = cadre::serve_embedded(ourdin_assets(), origin + "/index.html", kOrigin);
  cadre::add_preconnect_links(bare, {});
  EXPECT_EQ(link_of(bare), "(none)");
}

}  // namespace
