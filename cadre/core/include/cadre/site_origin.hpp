#pragma once
// The origin of a web page (scheme, host, port), as permissions and storage
// are granted to it.
#include <cstdint>
#include <optional>
#include <string>

#include "cadre/url.hpp"

namespace cadre {

struct SiteOrigin {
  std::string scheme;  // lower case, "http" or "https"
  std::string host;    // as serialized in URLs: lower case, IPv6 in brackets
  std::optional<std::uint16_t> port;  // absent for the scheme's default port

  bool operator==(const SiteOrigin&) const = default;
};

// The origin of an http or https address; nothing for other schemes (their
// pages get no permission).
std::optional<SiteOrigin> site_origin_of(const Url& url);
std::optional<SiteOrigin> site_origin_of(std::string_view url);

// "https://host" or "http://host:port", as pages see `location.origin`.
std::string to_string(const SiteOrigin& origin);

// Whether a page of this origin may be trusted with powerful features: https,
// or http on this computer's own loopback (localhost, 127.0.0.0/8, [::1]),
// which no one else on the network can pose as.
bool is_secure_origin(const SiteOrigin& origin);

}  // namespace cadre
