/*
 * Decides whether a command call may run. call_origin first classifies the caller as local or
 * remote from two addresses; check_access then compares that caller with the command's deny grants
 * and, if none applies, gathers the allow grants that do. A grant applies only when its origin and
 * at least one of its label patterns both match, and those matches rest on glob_match. Nothing
 * here keeps state between calls.
 */
#include "cadre/access.hpp"

#include <algorithm>

namespace cadre {
namespace {

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes,
// so matching always moves on).
std::size_t sequence_length(unsigned char lead) {
  // Tested from the top down: 0xE4 gives 3, while 0xF8 and above fail this test, reach the next
  // line and give 1.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

struct AddressParts {
  std::string_view scheme;
  std::string_view authority;  // host[:port], user info dropped
  std::string_view rest;       // path and query
};

std::optional<AddressParts> split_address(std::string_view text) {
  if (auto hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  AddressParts parts;
  parts.scheme = text.substr(0, colon);
  text = text.substr(colon + 1);
  if (text.starts_with("//")) {
    text = text.substr(2);
    const auto end = std::min(text.find_first_of("/?"), text.size());
    parts.authority = text.substr(0, end);
    if (auto at = parts.authority.rfind('@'); at != std::string_view::npos) {
      parts.authority = parts.authority.substr(at + 1);
    }
    text = text.substr(end);
  }
  parts.rest = text.empty() ? std::string_view("/") : text;
  return parts;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool origin_applies(const Grant& grant, const CallerOrigin& origin) {
  if (grant.origin != origin.kind) return false;
  return grant.origin == OriginKind::local || address_matches(grant.remote_pattern, origin.url);
}

// One matching label is enough, the web view's or the window's; a grant with no patterns at all
// applies to nobody.
bool labels_apply(const Grant& grant, const Caller& caller) {
  auto any = [](const std::vector<std::string>& patterns, std::string_view label) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return glob_match(pattern, label); });
  };
  return any(grant.webview_patterns, caller.webview_label) || any(grant.window_patterns, caller.window_label);
}

bool applies(const Grant& grant, const Caller& caller) {
  return origin_applies(grant, caller.origin) && labels_apply(grant, caller);
}

bool inside_origin(std::string_view address, std::string_view origin) {
  return !origin.empty() && address.size() > origin.size() && address.starts_with(origin) &&
         address[origin.size()] == '/';
}

// scheme://authority of an absolute address; empty when it has none.
std::string_view origin_part(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  const auto end = address.find_first_of("/?#", scheme_end + 3);
  return address.substr(0, end);
}

}  // namespace

// Both addresses must lie inside the local origin for a local call.
CallerOrigin call_origin(std::string_view sender_address, std::string_view view_address,
                         std::string_view local_origin) {
  if (inside_origin(sender_address, local_origin) && inside_origin(view_address, local_origin)) {
    return {OriginKind::local, std::string(sender_address)};
  }
  const auto sender = origin_part(sender_address);
  // An empty address cannot be split, so no remote pattern matches it and such a caller gets no
  // grant at all.
  if (sender.empty() || sender == local_origin || sender != origin_part(view_address)) {
    return {OriginKind::remote, ""};
  }
  return {OriginKind::remote, std::string(sender_address)};
}

// Only the latest "*" is retried, which is enough because an earlier one can keep its shortest
// match. "a*c" on "abcc" first pairs "c" with the third character, runs out of pattern, then goes
// back and ends on the fourth.
bool glob_match(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      t += sequence_length(static_cast<unsigned char>(text[t]));
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // Let the star swallow one more whole character and try the rest of the pattern again from
      // there.
      p = star;
      resume += sequence_length(static_cast<unsigned char>(text[resume]));
      t = resume;
    } else {
      return false;
    }
  }
  if (t > text.size()) return false;  // "?" ran over a truncated sequence
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Scheme and authority ignore ASCII case; path and query do not.
bool address_matches(std::string_view pattern, std::string_view address) {
  auto want = split_address(pattern);
  auto have = split_address(address);
  if (!want || !have) return false;
  return ascii_iequal(want->scheme, have->scheme) &&
         glob_match(ascii_lower(want->authority), ascii_lower(have->authority)) &&
         glob_match(want->rest, have->rest);
}

// The result points into `table`, which must stay alive and unchanged while the grants are used.
Result<std::vector<const Grant*>> check_access(const AccessTable& table, std::string_view key,
                                               const Caller& caller) {
  // Success with an empty list, so callers must test the result and not the number of grants.
  if (key == channel_data_command) return std::vector<const Grant*>{};
  const auto refusal = [&] { return Error{"Command " + std::string(key) + " not allowed by ACL"}; };
  // Deny comes first: a single applicable deny grant outweighs every allow grant.
  if (auto denied = table.deny.find(key); denied != table.deny.end()) {
    for (const auto& grant : denied->second) {
      if (applies(grant, caller)) return refusal();
    }
  }
  std::vector<const Grant*> grants;
  if (auto allowed = table.allow.find(key); allowed != table.allow.end()) {
    for (const auto& grant : allowed->second) {
      if (applies(grant, caller)) grants.push_back(&grant);
    }
  }
  if (grants.empty()) return refusal();
  return grants;
}

}  // namespace cadre
