/*
 * Reduces an http or https URL to its scheme, host and optional port, turns that back into text
 * and tells whether it counts as secure. Other schemes, an empty host or a port that does not read
 * as a 16-bit number give nothing.
 */
#include "cadre/site_origin.hpp"

#include <charconv>

namespace cadre {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The parser has already normalised IPv4 hosts to dotted decimal.
bool is_loopback_ipv4(std::string_view host) {
  // Letters are refused and three dots required, so a name such as "127.example.com" does not pass
  // for an address.
  if (!host.starts_with("127.")) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  return dots == 3;
}

}  // namespace

std::optional<SiteOrigin> site_origin_of(const Url& url) {
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  // The serialization is "scheme://[userinfo@]host[:port]/path...".
  std::string_view rest(url.serialization);
  rest.remove_prefix(url.scheme.size() + 3);
  std::string_view authority = rest.substr(0, rest.find('/'));
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  SiteOrigin origin{url.scheme, std::string(authority), std::nullopt};
  // A port follows the last colon that is not inside an IPv6 address's brackets.
  const std::size_t colon = authority.rfind(':');
  const std::size_t bracket = authority.rfind(']');
  // In "[::1]" the last colon lies before the closing bracket, so there is no port; in "[::1]:80"
  // it lies after it.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    std::string_view digits = authority.substr(colon + 1);
    std::uint16_t port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    origin.host = std::string(authority.substr(0, colon));
    origin.port = port;
  }
  if (origin.host.empty()) return std::nullopt;
  return origin;
}

std::optional<SiteOrigin> site_origin_of(std::string_view url) {
  std::optional<Url> parsed = parse_url(url);
  if (!parsed) return std::nullopt;
  return site_origin_of(*parsed);
}

std::string to_string(const SiteOrigin& origin) {
  std::string text = origin.scheme + "://" + origin.host;
  if (origin.port) text += ":" + std::to_string(*origin.port);
  return text;
}

bool is_secure_origin(const SiteOrigin& origin) {
  if (origin.scheme == "https") return true;
  if (origin.scheme != "http") return false;
  const std::string& host = origin.host;
  // The dot in ".localhost" keeps out names like "mylocalhost", and the IPv6 form has brackets
  // because the host keeps them.
  return host == "localhost" || ends_with(host, ".localhost") || host == "[::1]" || is_loopback_ipv4(host);
}

}  // namespace cadre
