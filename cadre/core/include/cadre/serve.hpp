#pragma once
// Answers the web view's requests for embedded content.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cadre/embedded.hpp"

namespace cadre {

struct Response {
  int status = 200;
  std::vector<std::uint8_t> body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Type
};

// `origin` is the embedded content's origin (scheme://host, no trailing
// slash); `request_url` the full address the web view asked for.
Response serve_embedded(const EmbeddedFiles& files, std::string_view request_url,
                        std::string_view origin);

// Adds to an HTML document's successful response one Link header asking
// the web view to open connections to each of `origins` ahead of need: one
// for credentialed requests (navigations) and one for anonymous ones
// (cross-origin fetch without credentials), which engines keep apart. Only
// the connection is opened: nothing is requested and no cookie is sent. An
// origin that is not plain "http(s)://host[:port]" is left out.
void add_preconnect_links(Response& response, const std::vector<std::string>& origins);

// The response's headers as text, "Name: value" lines joined by CRLF with
// Content-Type first, for web views that take headers that way. A header
// whose name or value holds a line break (which would smuggle in another
// header) is left out.
std::string header_block(const Response& response);

// Whether the embedded content answers a request at all. It answers only
// while the web view's top-level page (`page`, the address it shows, which
// is the address being loaded as soon as a load starts) is of the embedded
// `origin`: that covers its own documents, what they ask for and a
// top-level navigation to them, and leaves out frames, images, scripts and
// requests of other sites' pages. A request whose Origin header names
// another origin (`origin_header`, absent when the request has none) is
// refused too, whatever the page: a page of another site could be asking
// while the web view is on its way to the embedded content.
bool embedded_request_allowed(std::optional<std::string_view> origin_header, std::string_view page,
                              std::string_view origin);

// The lookup key for a candidate path: "/" and "\" separate parts, empty and
// "." parts are dropped, the rest joined with "/" after a leading "/".
std::string normalize_asset_key(std::string_view candidate);

// Decodes %XX escapes; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode_utf8(std::string_view text);

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string sanitize_utf8(std::string_view bytes);

// Content type from the bytes' signature, falling back to `path`'s
// extension when the signature says nothing or plain text, and always for
// ".svg".
std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace cadre
