/*
 * Reads an update manifest from JSON into a checked structure, and converts the dates and digests
 * it contains. Fields are taken one at a time, and the first bad one ends the parse with an error
 * that names it, so a caller never gets a half-filled manifest. Required fields fail when absent,
 * while optional ones keep their defaults but still fail when present with a wrong value. Unknown
 * fields are ignored. Signatures play no part here: the caller verifies the bytes before passing
 * them in.
 */
#include "cadre/update/manifest.hpp"

#include <nlohmann/json.hpp>

#include "cadre/url.hpp"

namespace cadre::update {
namespace {

using nlohmann::json;

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text fails, and so does a sign or a space. Callers keep the text short: parse_date passes
// four digits at most, which fits an int easily.
bool parse_digits(std::string_view text, int& out) {
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return !text.empty();
}

// The part between "scheme://" and the path: no user name or password, a
// host, and for http one of this computer's own names.
bool acceptable_authority(std::string_view authority, bool loopback_only) {
  if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
  if (!loopback_only) return true;
  for (std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
    // The character after the name must be a colon, so "localhost:8080" passes and
    // "localhost.example" does not. The index is in range, because equality was ruled out first
    // and the authority is therefore longer than the host.
    if (authority == host || (authority.starts_with(host) && authority[host.size()] == ':')) return true;
  }
  return false;
}

std::optional<std::string> setup_url(const std::string& text, bool allow_loopback_http) {
  std::optional<Url> url = parse_url(text);
  if (!url) return std::nullopt;
  // The checks run on the parsed URL's serialization, and that same text is returned, so the
  // address checked is the address used.
  const std::string& s = url->serialization;
  bool https = url->scheme == "https";
  bool http = url->scheme == "http" && allow_loopback_http;
  if (!https && !http) return std::nullopt;
  // Skips the scheme and "://", which for https puts start at 8.
  std::size_t start = url->scheme.size() + 3;
  if (s.compare(url->scheme.size(), 3, "://") != 0) return std::nullopt;
  // With no path, end is npos and the count below is very large; substr cuts it off at the end of
  // the text.
  std::size_t end = s.find_first_of("/?#", start);
  if (!acceptable_authority(std::string_view(s).substr(start, end - start), http)) return std::nullopt;
  return s;
}

Error malformed(std::string what) { return Error{"malformed manifest: " + std::move(what)}; }

}  // namespace

std::optional<std::chrono::sys_days> parse_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int y = 0, m = 0, d = 0;
  if (!parse_digits(text.substr(0, 4), y) || !parse_digits(text.substr(5, 2), m) ||
      !parse_digits(text.substr(8, 2), d)) {
    return std::nullopt;
  }
  std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                   std::chrono::day{static_cast<unsigned>(d)}};
  // The digits alone do not make a date: "2025-02-30" gets this far and is refused here.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

std::optional<Sha256> parse_sha256(std::string_view hex) {
  Sha256 digest{};
  if (hex.size() != 2 * digest.size()) return std::nullopt;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    int high = hex_value(hex[2 * i]), low = hex_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte: "a3" gives 10 << 4 | 3, which is 163.
    digest[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return digest;
}

// The output is lower case, whatever case parse_sha256 was given.
std::string to_hex(const Sha256& digest) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

Result<Manifest> parse_manifest(std::string_view bytes, bool allow_loopback_http) {
  // The size is checked before parsing, so an oversized input costs no parsing work.
  if (bytes.size() > max_manifest_bytes) return malformed("larger than 64 KiB");
  // The last argument turns exceptions off; a syntax error comes back as a discarded value
  // instead.
  json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object()) return malformed("not a JSON object");

  // Null means the field is absent, which lets the code below tell a missing field from one of the
  // wrong type.
  auto field = [&document](const char* name) -> const json* {
    auto found = document.find(name);
    return found == document.end() ? nullptr : &*found;
  };
  Manifest manifest;

  const json* format = field("format");
  // The unsigned test refuses negative numbers, fractions and numbers written as strings, so the
  // conversion that follows cannot wrap.
  if (!format || !format->is_number_unsigned()) return malformed("no format");
  if (format->get<std::uint64_t>() != static_cast<std::uint64_t>(manifest_format)) {
    return malformed("format " + format->dump() + " is not known");
  }
  const json* serial = field("serial");
  if (!serial || !serial->is_number_unsigned()) return malformed("no serial");
  manifest.serial = serial->get<std::uint64_t>();

  const json* expires = field("expires");
  std::optional<std::chrono::sys_days> expiry;
  if (expires && expires->is_string()) expiry = parse_date(expires->get<std::string>());
  if (!expiry) return malformed("expires is not a YYYY-MM-DD date");
  manifest.expires = *expiry;

  const json* version = field("version");
  std::optional<SemVer> parsed_version;
  if (version && version->is_string()) parsed_version = parse_semver(version->get<std::string>());
  if (!parsed_version) return malformed("version is not a semantic version");
  manifest.version = std::move(*parsed_version);

  const json* url = field("url");
  std::optional<std::string> address;
  if (url && url->is_string()) address = setup_url(url->get<std::string>(), allow_loopback_http);
  if (!address) return malformed(allow_loopback_http ? "url is not https or loopback http" : "url is not https");
  manifest.url = std::move(*address);

  const json* size = field("size");
  // Zero is refused along with sizes over the limit, as an empty file cannot be a setup.
  if (!size || !size->is_number_unsigned() || size->get<std::uint64_t>() == 0 ||
      size->get<std::uint64_t>() > max_setup_bytes) {
    return malformed("size is not a byte count up to 512 MiB");
  }
  manifest.size = size->get<std::uint64_t>();

  const json* sha256 = field("sha256");
  std::optional<Sha256> digest;
  if (sha256 && sha256->is_string()) digest = parse_sha256(sha256->get<std::string>());
  if (!digest) return malformed("sha256 is not 64 hex digits");
  manifest.sha256 = *digest;

  if (const json* rollout = field("rollout_percent")) {
    if (!rollout->is_number_unsigned() || rollout->get<std::uint64_t>() > 100) {
      return malformed("rollout_percent is not 0 to 100");
    }
    manifest.rollout_percent = static_cast<int>(rollout->get<std::uint64_t>());
  }
  if (const json* critical = field("critical")) {
    if (!critical->is_boolean()) return malformed("critical is not true or false");
    manifest.critical = critical->get<bool>();
  }
  if (const json* signers = field("signers")) {
    // An empty list is an error and not the same as leaving the field out: signer_accepted takes
    // an empty list to mean that the publisher rule applies.
    if (!signers->is_array() || signers->empty() || signers->size() > max_signers) {
      return malformed("signers is not a list of 1 to 4 certificate digests");
    }
    for (const json& signer : *signers) {
      std::optional<Sha256> thumbprint;
      if (signer.is_string()) thumbprint = parse_sha256(signer.get<std::string>());
      // One bad entry fails the whole manifest; skipping it would silently change who may sign.
      if (!thumbprint) return malformed("a signer is not 64 hex digits");
      manifest.signers.push_back(*thumbprint);
    }
  }
  if (const json* notes = field("notes")) {
    if (!notes->is_string()) return malformed("notes is not text");
    manifest.notes = notes->get<std::string>();
  }
  return manifest;
}

}  // namespace cadre::update
