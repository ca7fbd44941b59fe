// Serving embedded files: whatever address is asked for, an answer with
// status 200 carries the bytes of a file of the table (an HTML file's
// possibly repaired as UTF-8), and nothing else; the only other answer is
// 404, and only for a table without a start page.
#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/embedded.hpp"
#include "cadre/serve.hpp"
#include "fuzz_check.hpp"

namespace {

constexpr std::string_view origin = "cadre://localhost";

struct Source {
  std::string_view key;
  std::string_view content;
  bool truncated = false;  // its stream is cut short, so it never decompresses
};

// Keys with escapes, spaces, dots and an index in a folder, contents that
// sniff as HTML, PNG and SVG, an HTML file that is not UTF-8, and a broken
// stream, whose bytes must never be served.
constexpr Source sources[] = {
    {"/index.html", "<!DOCTYPE html><p>start</p>"},
    {"/logo.png", "\x89PNG\r\n\x1a\nnot really a picture"},
    {"/dir/index.html", "<p>a folder's page</p>"},
    {"/a b/%41.html", "<p>\xff\xfe broken \xe2\x82</p>"},
    {"/pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
    {"/..", "dot dot"},
    {"/broken.gif", "GIF89a secret bytes that must not be served", true},
};

struct Table {
  std::vector<std::vector<std::uint8_t>> streams;
  std::vector<cadre::EmbeddedFile> files;
  // What a 200 answer may carry: each readable file's bytes and, for HTML,
  // their repaired form.
  std::vector<std::vector<std::uint8_t>> servable;
};

std::vector<std::uint8_t> compress(std::string_view content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()) + 16);
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                                        content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                                        &size, out.data());
  FUZZ_CHECK(ok, "the table compresses");
  out.resize(size);
  return out;
}

Table make_table(bool with_start_page) {
  Table table;
  for (const Source& source : sources) {
    if (!with_start_page && source.key == "/index.html") continue;
    std::vector<std::uint8_t> stream = compress(source.content);
    if (source.truncated) stream.resize(stream.size() / 2);
    table.streams.push_back(std::move(stream));
    if (!source.truncated) {
      table.servable.emplace_back(source.content.begin(), source.content.end());
      const std::string repaired = cadre::sanitize_utf8(source.content);
      table.servable.emplace_back(repaired.begin(), repaired.end());
    }
  }
  std::size_t stream = 0;
  for (const Source& source : sources) {
    if (!with_start_page && source.key == "/index.html") continue;
    table.files.push_back({source.key, table.streams[stream++], source.content.size()});
  }
  return table;
}

const Table& table(bool with_start_page) {
  static const Table with = make_table(true);
  static const Table without = make_table(false);
  return with_start_page ? with : without;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the table; the rest is the address.
  const bool with_start_page = (data[0] & 1) == 0;
  const std::string_view address(reinterpret_cast<const char*>(data + 1), size - 1);
  const Table& t = table(with_start_page);

  const cadre::Response response =
      cadre::serve_embedded(cadre::EmbeddedFiles(t.files), address, origin);
  if (response.status != 200) {
    FUZZ_CHECK(response.status == 404, "the only other answer is 404");
    FUZZ_CHECK(!with_start_page, "with a start page every address is answered");
    return 0;
  }
  bool known = false;
  for (const auto& bytes : t.servable) known = known || bytes == response.body;
  FUZZ_CHECK(known, "a 200 answer carries a file of the table");
  FUZZ_CHECK(!response.content_type.empty(), "a 200 answer has a content type");
  bool allow_origin = false;
  for (const auto& [name, value] : response.headers) {
    allow_origin = allow_origin || (name == "Access-Control-Allow-Origin" && value == origin);
  }
  FUZZ_CHECK(allow_origin, "a 200 answer names the embedded origin");
  return 0;
}
