#pragma once
// The parts of a WHATWG URL that the web-view hooks use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cadre {

struct Url {
  std::string scheme;         // lower case, without the colon
  std::string serialization;  // the normalized text
  // Present when the path is hierarchical ("/"-separated), absent for an
  // opaque path such as mailto:, data: or blob:. Query and fragment cut off.
  std::optional<std::vector<std::string>> path_segments;
};

// Nothing when the text does not parse as an absolute URL.
std::optional<Url> parse_url(std::string_view text);

}  // namespace cadre
