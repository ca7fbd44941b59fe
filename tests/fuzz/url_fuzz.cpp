// The URL parser: any input either fails or gives a URL whose serialization
// parses back to the same URL.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cadre/url.hpp"
#include "fuzz_check.hpp"

// Parses the raw bytes, checks the form of the scheme, then parses the resulting serialization and
// compares the two results, so a normalization that needs a second pass to settle aborts the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<cadre::Url> url = cadre::parse_url(text);
  if (!url) return 0;

  FUZZ_CHECK(!url->scheme.empty(), "a parsed URL has a scheme");
  // The colon makes the match exact: scheme "http" does not pass with a serialization that begins
  // "https:".
  FUZZ_CHECK(url->serialization.starts_with(url->scheme + ":"), "the serialization starts with the scheme");
  for (char c : url->scheme) FUZZ_CHECK(!(c >= 'A' && c <= 'Z'), "the scheme is in lower case");

  const std::optional<cadre::Url> again = cadre::parse_url(url->serialization);
  // Must stay ahead of the comparisons below, which dereference the optional.
  FUZZ_CHECK(again.has_value(), "the serialization parses");
  FUZZ_CHECK(again->scheme == url->scheme, "the same scheme");
  // Compared with the first serialization, not the input, whose capitals in the scheme must not
  // survive parsing.
  FUZZ_CHECK(again->serialization == url->serialization, "the same serialization");
  FUZZ_CHECK(again->path_segments == url->path_segments, "the same path");
  return 0;
}
