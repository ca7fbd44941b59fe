/*
 * Parses, prints and orders versions of the form major.minor.patch with optional pre-release and
 * build parts. Parsing strips the build first, then the pre-release, and reads three numbers from
 * what is left, giving nothing on any error. The comparison expects pre-release text that passed
 * the parser's identifier check, and it ignores the build, so versions differing only there
 * compare equal.
 */
#include "cadre/semver.hpp"

#include <charconv>

namespace cadre {
namespace {

bool parse_number(std::string_view text, std::uint64_t& out) {
  // Leading zeros are refused, though a lone "0" is fine.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Overflow sets ec and trailing characters leave end short, so "12x" fails just as a value
  // beyond 64 bits does.
  return ec == std::errc{} && end == text.data() + text.size();
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Catches a leading, trailing or doubled dot: "a..b" has an empty second part.
    if (part.empty()) return false;
    for (char c : part) {
      bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Pre-release identifiers: numeric ones compare as numbers and sort below
// alphanumeric ones; more identifiers win when all before are equal.
std::strong_ordering compare_pre_release(std::string_view a, std::string_view b) {
  auto numeric = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  while (true) {
    // At least one side has run out with all parts equal so far: "alpha" sorts below "alpha.1",
    // and two empty remainders are equal.
    if (a.empty() || b.empty()) return !a.empty() <=> !b.empty();
    std::size_t da = a.find('.'), db = b.find('.');
    std::string_view pa = a.substr(0, da), pb = b.substr(0, db);
    a = da == std::string_view::npos ? std::string_view{} : a.substr(da + 1);
    b = db == std::string_view::npos ? std::string_view{} : b.substr(db + 1);
    bool na = numeric(pa), nb = numeric(pb);
    std::strong_ordering order = std::strong_ordering::equal;
    if (na && nb) {
      // Compared by length and then as text, so no conversion can overflow: "9" is shorter than
      // "10" and sorts below it.
      order = pa.size() != pb.size() ? pa.size() <=> pb.size() : pa.compare(pb) <=> 0;
    } else if (na != nb) {
      order = na ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      order = pa.compare(pb) <=> 0;
    }
    if (order != 0) return order;
  }
}

}  // namespace

std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
  if (auto order = a.major <=> b.major; order != 0) return order;
  if (auto order = a.minor <=> b.minor; order != 0) return order;
  if (auto order = a.patch <=> b.patch; order != 0) return order;
  // A release ranks above any of its pre-releases.
  if (a.pre_release.empty() || b.pre_release.empty()) return a.pre_release.empty() <=> b.pre_release.empty();
  return compare_pre_release(a.pre_release, b.pre_release);
}

std::optional<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  // The build goes first because it may hold dashes itself: in "1.0.0+a-b" the dash does not start
  // a pre-release.
  std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre_release = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre_release)) return std::nullopt;
    text = text.substr(0, dash);
  }
  std::size_t d1 = text.find('.');
  if (d1 == std::string_view::npos) return std::nullopt;
  std::size_t d2 = text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  if (!parse_number(text.substr(0, d1), v.major) ||
      !parse_number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !parse_number(text.substr(d2 + 1), v.patch)) {
    return std::nullopt;
  }
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) s += "-" + pre_release;
  if (!build.empty()) s += "+" + build;
  return s;
}

}  // namespace cadre
