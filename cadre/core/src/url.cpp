// A small parser for absolute URLs after the WHATWG URL Standard, covering
// what the web-view hooks read: scheme, path segments and serialization.
//
// It is ours because Debian 12 packages no WHATWG URL parser, and the
// general-purpose ones it does package (GLib's, libsoup's) follow RFC 3986,
// which disagrees with browsers on exactly the inputs pages produce (white
// space, backslashes, "MAILTO:", opaque paths). There is never a base URL
// here, so every relative form fails. Known simplification: host names are
// lower-cased but not converted by IDNA; non-ASCII bytes stay as they are
// (the web view hands over hosts already converted). Bytes are taken as
// UTF-8 and percent-encoded one by one.
#include "cadre/url.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace cadre {
namespace {

// These tests cover ASCII alone and do not depend on the locale, unlike the cctype functions.
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// The caller must have checked the character with is_digit or is_hex; for others the result means
// nothing.
unsigned hex_value(char c) {
  if (is_digit(c)) return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>(to_lower(c) - 'a' + 10);
}

// Which characters are percent-encoded depends on the part of the URL: "?" is plain data inside a
// query but must be encoded inside a path.
enum class EncodeSet { c0_control, fragment, query, special_query, path, userinfo };

bool needs_encoding(unsigned char c, EncodeSet set) {
  // Control characters, DEL and bytes from 0x80 up are encoded in every set, so a UTF-8 é becomes
  // %C3%A9.
  if (c < 0x20 || c > 0x7E) return true;
  auto query = [c] { return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>'; };
  // The sets build on each other: path adds to query, and userinfo adds to path.
  auto path = [&] { return query() || c == '?' || c == '^' || c == '`' || c == '{' || c == '}'; };
  switch (set) {
    case EncodeSet::c0_control:
      return false;
    case EncodeSet::fragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case EncodeSet::query:
      return query();
    case EncodeSet::special_query:
      return query() || c == '\'';
    case EncodeSet::path:
      return path();
    case EncodeSet::userinfo:
      return path() || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
  }
  return true;
}

void append_encoded(std::string& out, char c, EncodeSet set) {
  auto byte = static_cast<unsigned char>(c);
  // "%" is in none of the sets, so an escape already in the text, such as %20, is not encoded
  // twice.
  if (!needs_encoding(byte, set)) {
    out += c;
    return;
  }
  static constexpr char digits[] = "0123456789ABCDEF";
  out += '%';
  // "<" is 0x3C and comes out as %3C.
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

std::string encoded(std::string_view text, EncodeSet set) {
  std::string out;
  for (char c : text) append_encoded(out, c, set);
  return out;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands: "%4" and "%zz" come out
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && is_hex(text[i + 1]) && is_hex(text[i + 2])) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct SpecialScheme {
  std::string_view name;
  std::optional<std::uint16_t> default_port;
};
constexpr std::array<SpecialScheme, 6> special_schemes{{
    {"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}}};

// The scheme must already be lower case. The pointer refers to the static table, so a Record can
// keep it.
const SpecialScheme* find_special(std::string_view scheme) {
  for (const auto& s : special_schemes) {
    if (s.name == scheme) return &s;
  }
  return nullptr;
}

bool is_forbidden_host_char(char c) {
  switch (c) {
    case '\0': case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':':
    case '<': case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
      return true;
    default:
      return false;
  }
}
// The stricter set for hosts of special schemes. They are decoded before this test, so a "%" still
// present comes from a broken or doubled escape.
bool is_forbidden_domain_char(char c) {
  auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_char(c) || byte < 0x20 || c == '%' || byte == 0x7F;
}

// ---- IPv4 -----------------------------------------------------------------

// The number of an IPv4 part, in decimal, octal ("0" prefix) or hex ("0x").
// Values above 2^32 are clamped: they are out of range wherever they appear.
std::optional<std::uint64_t> ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  unsigned radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    radix = 16;
    // "0x" with nothing after it counts as 0, since the loop then finds no digit to reject.
    part.remove_prefix(2);
  } else if (part.size() >= 2 && part[0] == '0') {
    // "010" is 8, and "08" fails because 8 is no octal digit. A lone "0" stays decimal.
    radix = 8;
    part.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : part) {
    bool valid = radix == 16 ? is_hex(c) : (is_digit(c) && hex_value(c) < radix);
    if (!valid) return std::nullopt;
    // Clamping at every digit keeps a long number from wrapping 64 bits, and 2^33 is still above
    // every limit that parse_ipv4 tests.
    value = std::min<std::uint64_t>(value * radix + hex_value(c), std::uint64_t{1} << 33);
  }
  return value;
}

// Empty parts are kept: "a..b" gives three and an empty host gives one, so callers may use back()
// without a test. The views point into host.
std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    // One trailing dot is ignored, so "1.2.3.4." is still an address.
    parts.pop_back();
  }
  std::string_view last = parts.back();
  bool all_digits = !last.empty();
  for (char c : last) all_digits = all_digits && is_digit(c);
  // The second test adds hex parts such as 0x7f.
  return all_digits || ipv4_number(last).has_value();
}

std::optional<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (auto part : parts) {
    auto number = ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // With n parts the last one fills the remaining 5 - n bytes. For "127.1" that is 24 bits, so it
  // must be below 16777216.
  if (numbers.back() >= (std::uint64_t{1} << (8 * (5 - numbers.size())))) return std::nullopt;
  std::uint64_t address = numbers.back();
  // For "127.1" this is 1 + (127 << 24) = 2130706433, written out below as 127.0.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xFF);
    if (shift) out += '.';
  }
  return out;
}

// ---- IPv6 -----------------------------------------------------------------

std::optional<std::array<std::uint16_t, 8>> parse_ipv6_pieces(std::string_view in) {
  std::array<unsigned, 8> address{};
  std::size_t piece = 0;
  // Holds the slot just after the gap left by "::". The gap takes at least one slot, which is why
  // piece is raised before it is stored.
  std::optional<std::size_t> compress;
  std::size_t i = 0;
  // Past the end this gives NUL, which is no digit, dot or colon, so looking ahead needs no bounds
  // check.
  auto at = [&](std::size_t k) { return k < in.size() ? in[k] : '\0'; };
  if (at(0) == ':') {
    // An address may start with "::" but not with a single colon.
    if (at(1) != ':') return std::nullopt;
    i = 2;
    compress = ++piece;
  }
  while (i < in.size()) {
    if (piece == 8) return std::nullopt;
    // The previous piece has consumed its own colon, so a colon here completes a "::". A second
    // "::" would leave the size of each gap open and is refused.
    if (in[i] == ':') {
      if (compress) return std::nullopt;
      ++i;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // A fifth hex digit is left unread and then refused, being neither a dot nor a colon.
    while (length < 4 && i < in.size() && is_hex(in[i])) {
      value = value * 16 + hex_value(in[i]);
      ++i;
      ++length;
    }
    if (at(i) == '.') {  // an embedded IPv4 address fills the last two pieces
      if (length == 0 || piece > 6) return std::nullopt;
      // Goes back to the first digit, because what was read as hex has to be read again as
      // decimal.
      i -= length;
      int numbers_seen = 0;
      while (i < in.size()) {
        if (numbers_seen > 0) {
          if (in[i] != '.' || numbers_seen >= 4) return std::nullopt;
          ++i;
        }
        if (!is_digit(at(i))) return std::nullopt;
        std::optional<unsigned> part;
        while (is_digit(at(i))) {
          auto digit = static_cast<unsigned>(in[i] - '0');
          // An empty optional is not equal to 0, so this fires only when a digit follows a leading
          // zero: "0" passes, "01" fails.
          if (part == 0u) return std::nullopt;  // no leading zero
          part = part ? *part * 10 + digit : digit;
          if (*part > 255) return std::nullopt;
          ++i;
        }
        // Two numbers share a piece: 192.168 gives 192 * 256 + 168 = 0xC0A8.
        address[piece] = address[piece] * 0x100 + *part;
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(i) == ':') {
      ++i;
      // "1:" fails here, while "1::" passes because its second colon is read at the top of the
      // loop.
      if (i == in.size()) return std::nullopt;
    } else if (i < in.size()) {
      return std::nullopt;
    }
    address[piece++] = value;
  }
  if (compress) {
    // Moves the pieces after "::" to the end, leaving zeros in the gap. In "1::2" the 2 sits in
    // slot 2, with compress 2 and piece 3, so one swap takes it to slot 7.
    std::size_t swaps = piece - *compress;
    for (std::size_t k = 7; k != 0 && swaps > 0; --k, --swaps) {
      std::swap(address[k], address[*compress + swaps - 1]);
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  std::array<std::uint16_t, 8> pieces{};
  for (std::size_t k = 0; k < 8; ++k) pieces[k] = static_cast<std::uint16_t>(address[k]);
  return pieces;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& pieces) {
  // The first longest run of two or more zero pieces becomes "::".
  std::optional<std::size_t> compress;
  // Starting at 1 keeps a single zero piece from being shortened, and the strict comparison below
  // keeps the first of equally long runs.
  std::size_t best = 1;
  for (std::size_t k = 0; k < 8;) {
    std::size_t end = k;
    while (end < 8 && pieces[end] == 0) ++end;
    if (end - k > best) {
      best = end - k;
      compress = k;
    }
    // Goes on after the run, or by one piece when there was none, so the loop always advances.
    k = end == k ? k + 1 : end;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t k = 0; k < 8; ++k) {
    if (compress && k == *compress) {
      // After an earlier piece one colon is already written, so both are needed only at the start:
      // seven zeros and a 1 give [::1].
      out += k == 0 ? "::" : ":";
      k += best - 1;
      continue;
    }
    std::string hex;
    // Digits are inserted in front from the lowest up, and the hex.empty() test makes zero print
    // as "0".
    for (unsigned v = pieces[k]; v != 0 || hex.empty(); v >>= 4) hex.insert(hex.begin(), digits[v & 0xF]);
    out += hex;
    if (k != 7) out += ':';
  }
  return out + "]";
}

// ---- Hosts ----------------------------------------------------------------

std::optional<std::string> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    auto pieces = parse_ipv6_pieces(input.substr(1, input.size() - 2));
    if (!pieces) return std::nullopt;
    // Rewriting the address gives different spellings of it the same text.
    return serialize_ipv6(*pieces);
  }
  // Other schemes have an opaque host: it is not decoded, keeps its case, may be empty and is not
  // read as IPv4.
  if (!special) {
    for (char c : input) {
      if (is_forbidden_host_char(c)) return std::nullopt;
    }
    return encoded(input, EncodeSet::c0_control);
  }
  // Decoding comes before the checks, so "%2F" is refused as a slash and "%41" ends up as "a".
  std::string domain = percent_decoded(input);
  for (char& c : domain) {
    if (is_forbidden_domain_char(c)) return std::nullopt;
    c = to_lower(c);
  }
  if (domain.empty()) return std::nullopt;
  if (ends_in_number(domain)) return parse_ipv4(domain);
  return domain;
}

// ---- The URL record and its parts -------------------------------------------

struct Record {
  std::string scheme;
  // Null when the scheme is not in the table. It also decides whether a backslash separates, so it
  // must be set before anything after the scheme is parsed.
  const SpecialScheme* special = nullptr;
  std::string username;
  std::string password;
  std::optional<std::string> host;
  std::optional<std::uint16_t> port;
  // When set, opaque_path holds the path and the segment list stays empty.
  bool opaque = false;
  std::string opaque_path;
  // Segments without their slashes; an empty last segment stands for a trailing slash.
  std::vector<std::string> path;
  // An empty value keeps a bare "?" in the result, while no value leaves it out. The fragment
  // works the same way.
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_file() const { return scheme == "file"; }
  bool is_separator(char c) const { return c == '/' || (special && c == '\\'); }
};

bool is_drive_letter(std::string_view s) {
  // The bar form "C|" is accepted too; parse_path rewrites it with a colon.
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_single_dot(std::string_view s) {
  return s == "." || s == "%2e" || s == "%2E";
}
bool is_double_dot(std::string_view s) {
  if (s == "..") return true;
  // The encoded forms run from ".%2e", four characters, to "%2e%2e", six.
  if (s.size() < 4 || s.size() > 6) return false;
  std::string lower;
  for (char c : s) lower += to_lower(c);
  return lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

void shorten_path(Record& url) {
  if (url.is_file() && url.path.size() == 1 && url.path[0].size() == 2 && is_alpha(url.path[0][0]) &&
      url.path[0][1] == ':') {
    return;  // a drive letter stays
  }
  if (!url.path.empty()) url.path.pop_back();
}

// Query and fragment, from `i` which follows the "?" or "#".
void parse_query_and_fragment(Record& url, std::string_view input, std::size_t i, bool in_query) {
  if (in_query) {
    url.query.emplace();
    auto set = url.special ? EncodeSet::special_query : EncodeSet::query;
    // Only "#" ends a query; a further "?" is data.
    for (; i < input.size() && input[i] != '#'; ++i) append_encoded(*url.query, input[i], set);
    // Without a "#" the fragment stays absent rather than empty.
    if (i == input.size()) return;
    ++i;
  }
  url.fragment.emplace();
  for (; i < input.size(); ++i) append_encoded(*url.fragment, input[i], EncodeSet::fragment);
}

// A hierarchical path from `i` (after the slash that starts it, if any), then
// query and fragment.
void parse_path(Record& url, std::string_view input, std::size_t i) {
  std::string buffer;
  for (;; ++i) {
    // The end of the input acts as one more terminator, so the last segment goes through the same
    // steps as the others.
    bool at_end = i >= input.size();
    char c = at_end ? '\0' : input[i];
    bool separator = !at_end && url.is_separator(c);
    if (!at_end && !separator && c != '?' && c != '#') {
      append_encoded(buffer, c, EncodeSet::path);
      continue;
    }
    if (is_double_dot(buffer)) {
      shorten_path(url);
      // Dots at the very end leave a trailing slash: /a/b/.. becomes /a/.
      if (!separator) url.path.emplace_back();
    } else if (is_single_dot(buffer)) {
      if (!separator) url.path.emplace_back();
    } else {
      // Only the first segment of a file URL can be a drive, so "C|" further down stays as it is.
      if (url.is_file() && url.path.empty() && is_drive_letter(buffer)) buffer[1] = ':';
      url.path.push_back(buffer);
    }
    buffer.clear();
    if (at_end) return;
    if (c == '?' || c == '#') return parse_query_and_fragment(url, input, i + 1, c == '?');
  }
}

void parse_opaque_path(Record& url, std::string_view input, std::size_t i) {
  // The text after the scheme is kept as one string, with no segments and no dot handling.
  url.opaque = true;
  for (; i < input.size(); ++i) {
    char c = input[i];
    if (c == '?' || c == '#') return parse_query_and_fragment(url, input, i + 1, c == '?');
    // A space just before the query or fragment is encoded so that the path
    // never ends in a space that a later serialization would lose.
    if (c == ' ' && i + 1 < input.size() && (input[i + 1] == '?' || input[i + 1] == '#')) {
      url.opaque_path += "%20";
    } else {
      append_encoded(url.opaque_path, c, EncodeSet::c0_control);
    }
  }
}

// Path start after an authority: a special URL always has at least one
// segment; another URL has none when nothing follows the host.
void parse_path_start(Record& url, std::string_view input, std::size_t i) {
  if (url.special) {
    // Skips the one slash that opens the path; a second one yields an empty first segment.
    if (i < input.size() && url.is_separator(input[i])) ++i;
    return parse_path(url, input, i);
  }
  if (i == input.size()) return;
  if (input[i] == '?' || input[i] == '#') return parse_query_and_fragment(url, input, i + 1, input[i] == '?');
  if (input[i] == '/') ++i;
  parse_path(url, input, i);
}

// Both "host:" and a bad port return nothing; ok tells the valid empty port from the failure.
std::optional<std::uint16_t> parse_port(std::string_view digits, bool& ok) {
  ok = true;
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (!is_digit(c)) {
      ok = false;
      return std::nullopt;
    }
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Testing after every digit keeps value from overflowing, and leading zeros do no harm:
    // "00080" is 80.
    if (value > 65535) {
      ok = false;
      return std::nullopt;
    }
  }
  return static_cast<std::uint16_t>(value);
}

// Authority from `i` (after the slashes), then the path.
bool parse_authority(Record& url, std::string_view input, std::size_t i) {
  std::size_t end = i;
  while (end < input.size() && input[end] != '?' && input[end] != '#' && !url.is_separator(input[end])) ++end;
  std::string_view authority = input.substr(i, end - i);

  // The last "@" ends the user info: in "a@b@host" the user name is a@b, stored as a%40b.
  std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    std::string_view userinfo = authority.substr(0, at);
    // The first colon ends the user name; later ones belong to the password and are encoded.
    std::size_t colon = userinfo.find(':');
    url.username = encoded(userinfo.substr(0, colon), EncodeSet::userinfo);
    if (colon != std::string_view::npos) url.password = encoded(userinfo.substr(colon + 1), EncodeSet::userinfo);
    authority.remove_prefix(at + 1);
    if (authority.empty()) return false;
  }

  std::size_t colon = std::string_view::npos;
  bool in_brackets = false;
  for (std::size_t k = 0; k < authority.size() && colon == std::string_view::npos; ++k) {
    if (authority[k] == '[') in_brackets = true;
    if (authority[k] == ']') in_brackets = false;
    // Colons inside brackets are passed over, so [::1]:80 splits at the one before 80.
    if (authority[k] == ':' && !in_brackets) colon = k;
  }
  std::string_view host_text = authority.substr(0, colon);
  if (host_text.empty() && (colon != std::string_view::npos || url.special)) return false;
  url.host = parse_host(host_text, url.special != nullptr);
  if (!url.host) return false;
  if (colon != std::string_view::npos) {
    bool ok = false;
    url.port = parse_port(authority.substr(colon + 1), ok);
    if (!ok) return false;
    if (url.special && url.port == url.special->default_port) url.port.reset();
  }
  parse_path_start(url, input, end);
  return true;
}

bool parse_file(Record& url, std::string_view input, std::size_t i) {
  url.host = "";
  auto slash_at = [&](std::size_t k) { return k < input.size() && url.is_separator(input[k]); };
  if (!slash_at(i)) {
    parse_path(url, input, i);
    return true;
  }
  // After a single slash the path begins at once, with no host.
  if (!slash_at(i + 1)) {
    parse_path(url, input, i + 1);
    return true;
  }
  i += 2;
  std::size_t end = i;
  while (end < input.size() && !url.is_separator(input[end]) && input[end] != '?' && input[end] != '#') ++end;
  std::string_view host_text = input.substr(i, end - i);
  if (is_drive_letter(host_text)) {  // "file://C:/" names a drive, not a host
    parse_path(url, input, i);
    return true;
  }
  if (!host_text.empty()) {
    url.host = parse_host(host_text, true);
    if (!url.host) return false;
    if (*url.host == "localhost") url.host = "";
  }
  parse_path_start(url, input, end);
  return true;
}

// The parts were encoded while parsing, so they are joined here without further escaping.
std::string serialize(const Record& url) {
  std::string out = url.scheme + ":";
  if (url.host) {
    out += "//";
    if (!url.username.empty() || !url.password.empty()) {
      out += url.username;
      if (!url.password.empty()) out += ":" + url.password;
      out += "@";
    }
    out += *url.host;
#if defined(__GNUC__) && !defined(__clang__)
    // GCC 12 reports an overlapping copy inside `":" + std::string&&` once
    // inlined at -O3, where there is none (its bug 105651).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    if (url.port) out += ":" + std::to_string(*url.port);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  if (url.opaque) {
    out += url.opaque_path;
  } else {
    // "/." keeps a path that starts with an empty segment from being read
    // back as an authority.
    if (!url.host && url.path.size() > 1 && url.path[0].empty()) out += "/.";
    for (const auto& segment : url.path) out += "/" + segment;
  }
  if (url.query) out += "?" + *url.query;
  if (url.fragment) out += "#" + *url.fragment;
  return out;
}

// Trims control characters and spaces at both ends, then drops tabs and line breaks anywhere, so a
// scheme broken across two lines still reads. Spaces inside the text are kept.
std::string cleaned(std::string_view text) {
  auto c0_or_space = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && c0_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

std::optional<Url> parse_url(std::string_view text) {
  const std::string input = cleaned(text);
  if (input.empty() || !is_alpha(input[0])) return std::nullopt;
  std::size_t i = 1;
  while (i < input.size() && (is_alpha(input[i]) || is_digit(input[i]) || input[i] == '+' ||
                              input[i] == '-' || input[i] == '.')) {
    ++i;
  }
  // Text without a colon after the scheme characters is a relative form and fails.
  if (i == input.size() || input[i] != ':') return std::nullopt;

  Record url;
  for (std::size_t k = 0; k < i; ++k) url.scheme += to_lower(input[k]);
  url.special = find_special(url.scheme);
  ++i;

  bool ok = true;
  // Must come before the next test, since file is in the special table too.
  if (url.is_file()) {
    ok = parse_file(url, input, i);
  } else if (url.special) {
    while (i < input.size() && url.is_separator(input[i])) ++i;
    ok = parse_authority(url, input, i);
  } else if (i + 1 < input.size() && input[i] == '/' && input[i + 1] == '/') {
    ok = parse_authority(url, input, i + 2);
  } else if (i < input.size() && input[i] == '/') {
    // One slash starts a path with no host, as in "foo:/a/b".
    parse_path(url, input, i + 1);
  } else {
    parse_opaque_path(url, input, i);
  }
  if (!ok) return std::nullopt;

  Url result;
  result.scheme = url.scheme;
  result.serialization = serialize(url);
  // For an opaque path such as that of mailto:, the text is found only in the serialization.
  if (!url.opaque) result.path_segments = url.path;
  return result;
}

}  // namespace cadre
