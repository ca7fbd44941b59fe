#pragma once
// The updater's requests, and the crash reports' upload: WinHTTP with the user's proxy settings (automatic
// detection, a configuration script, or a named proxy) and, for proxies
// that ask (407), the user's own Windows credentials (NTLM, Negotiate).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "cadre/result.hpp"

namespace cadre::win32 {

struct HttpLimits {
  std::uint64_t max_bytes = 0;
  std::chrono::seconds max_time{60};
  // http is accepted only for 127.0.0.1, localhost and [::1].
  bool allow_loopback_http = false;
};

// The body of a 200 answer, at most `max_bytes`.
Result<std::string> http_get(const std::string& url, const HttpLimits& limits);

// Posts `body`; an answer other than 2xx, or one past `max_bytes`, is an
// error.
Result<void> http_post(const std::string& url, const std::string& content_type, const std::string& body,
                       const HttpLimits& limits);

// The body of a 200 answer written to `destination` (created new), at most
// `max_bytes`; a partial file is removed on failure.
Result<void> http_download(const std::string& url, const std::filesystem::path& destination,
                           const HttpLimits& limits);

}  // namespace cadre::win32
