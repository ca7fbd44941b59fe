#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cadre {

// A semantic version (major.minor.patch, with optional pre-release and build
// parts kept as text).
struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  std::string to_string() const;
  friend bool operator==(const SemVer&, const SemVer&) = default;
};

std::optional<SemVer> parse_semver(std::string_view text);

// Semantic-versioning precedence: numbers first, a pre-release below its
// release, pre-release identifiers compared one by one; build parts ignored.
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

}  // namespace cadre
