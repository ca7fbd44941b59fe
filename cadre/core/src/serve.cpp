/*
 * Answers requests for embedded files: the URL is reduced to a path, the path to a short list of
 * candidate keys, and the first key found gives the body. The content type comes from the bytes
 * where they are recognised and from the extension otherwise, with SVG as the exception. Separate
 * helpers decide whether a page may make a request, add preconnect links to an HTML response and
 * turn the headers into text. add_preconnect_links has to run before header_block, or its header
 * is missing from the block.
 */
#include "cadre/serve.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "cadre/utf.hpp"

namespace cadre {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_bytes(std::span<const std::uint8_t> bytes, std::string_view prefix,
                       std::size_t offset = 0) {
  if (bytes.size() < offset + prefix.size()) return false;
  return std::memcmp(bytes.data() + offset, prefix.data(), prefix.size()) == 0;
}

char ascii_upper(std::uint8_t c) {
  return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// The HTML signatures of the MIME Sniffing Standard: after leading white
// space, one of these tags (case-insensitive) followed by a space or ">".
bool looks_like_html(std::span<const std::uint8_t> bytes) {
  static constexpr std::array<std::string_view, 17> tags = {
      "<!DOCTYPE HTML", "<HTML", "<HEAD", "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT", "<TABLE",
      "<A",             "<STYLE", "<TITLE", "<B",     "<BODY",   "<BR", "<P",   "<!--"};
  std::size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' ||
                              bytes[i] == '\r' || bytes[i] == '\f')) {
    ++i;
  }
  for (std::string_view tag : tags) {
    // One byte more than the tag is needed for the character after it, so a file that ends right
    // at the tag does not match.
    if (bytes.size() < i + tag.size() + 1) continue;
    bool match = true;
    for (std::size_t k = 0; k < tag.size() && match; ++k) {
      match = ascii_upper(bytes[i + k]) == tag[k];
    }
    // Keeps short tags from matching longer ones: "<body>" begins with "<B" but the next byte is
    // "o", so the search goes on to "<BODY".
    std::uint8_t after = bytes[i + tag.size()];
    if (match && (after == ' ' || after == '>')) return true;
  }
  return false;
}

// What the signature says; empty when it says nothing, "text/plain" for text.
std::string sniff(std::span<const std::uint8_t> b) {
  if (looks_like_html(b)) return "text/html";
  if (starts_with_bytes(b, "\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts_with_bytes(b, "GIF87a") || starts_with_bytes(b, "GIF89a")) return "image/gif";
  if (starts_with_bytes(b, "\xff\xd8\xff")) return "image/jpeg";
  // The four bytes between the two marks hold a size that varies by file, so they are not
  // compared.
  if (starts_with_bytes(b, "RIFF") && starts_with_bytes(b, "WEBPVP", 8)) return "image/webp";
  if (starts_with_bytes(b, "BM")) return "image/bmp";
  // The length is given because a string_view made from the literal alone would stop at its first
  // zero byte.
  if (starts_with_bytes(b, std::string_view("\x00\x00\x01\x00", 4))) return "image/x-icon";
  if (starts_with_bytes(b, "%PDF-")) return "application/pdf";
  if (starts_with_bytes(b, "PK\x03\x04")) return "application/zip";
  if (starts_with_bytes(b, "\x1f\x8b\x08")) return "application/gzip";
  // The literal is split because a hex escape takes every hex digit after it and would swallow the
  // "a" of "asm".
  if (starts_with_bytes(b, std::string_view("\x00" "asm", 4))) return "application/wasm";
  if (starts_with_bytes(b, "wOFF")) return "font/woff";
  if (starts_with_bytes(b, "wOF2")) return "font/woff2";
  if (starts_with_bytes(b, "OTTO")) return "font/otf";
  if (starts_with_bytes(b, std::string_view("\x00\x01\x00\x00", 4))) return "font/ttf";
  if (starts_with_bytes(b, std::string_view("OggS\x00", 5))) return "application/ogg";
  if (starts_with_bytes(b, "ID3")) return "audio/mpeg";
  if (starts_with_bytes(b, "ftyp", 4)) return "video/mp4";
  if (starts_with_bytes(b, "\x1a\x45\xdf\xa3")) return "video/webm";
  // Any byte below 0x20 other than tab, line feed, form feed, carriage return and escape marks the
  // data as binary. Empty data has none and counts as text.
  bool binary = std::any_of(b.begin(), b.end(), [](std::uint8_t c) {
    return c <= 0x08 || c == 0x0b || (c >= 0x0e && c <= 0x1a) || (c >= 0x1c && c <= 0x1f);
  });
  return binary ? std::string() : std::string("text/plain");
}

std::string from_extension(std::string_view path) {
  struct Entry {
    std::string_view ext;
    std::string_view type;
  };
  static constexpr Entry table[] = {
      {"html", "text/html"},       {"htm", "text/html"},
      {"css", "text/css"},         {"js", "text/javascript"},
      {"mjs", "text/javascript"},  {"json", "application/json"},
      {"map", "application/json"}, {"webmanifest", "application/manifest+json"},
      {"svg", "image/svg+xml"},    {"png", "image/png"},
      {"gif", "image/gif"},        {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},      {"webp", "image/webp"},
      {"avif", "image/avif"},      {"ico", "image/x-icon"},
      {"bmp", "image/bmp"},        {"woff", "font/woff"},
      {"woff2", "font/woff2"},     {"ttf", "font/ttf"},
      {"otf", "font/otf"},         {"wasm", "application/wasm"},
      {"txt", "text/plain"},       {"csv", "text/csv"},
      {"xml", "application/xml"},  {"pdf", "application/pdf"},
      {"mp3", "audio/mpeg"},       {"wav", "audio/wav"},
      {"ogg", "audio/ogg"},        {"mp4", "video/mp4"},
      {"webm", "video/webm"},
  };
  std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Only the last path part is searched, so the dot in "/v1.2/readme" is not taken for an
  // extension. For "a.tar.gz" the extension is "gz", which the table does not hold.
  std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot + 1));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  for (const Entry& e : table) {
    if (e.ext == ext) return std::string(e.type);
  }
  return {};
}

}  // namespace

std::string sanitize_utf8(std::string_view bytes) {
  static constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    // A broken sequence's maximal subpart becomes one U+FFFD, as the
    // Encoding Standard's decoder does.
    const Utf8Sequence sequence = utf8_sequence_at(bytes, i);
    if (sequence.well_formed) {
      out.append(bytes.substr(i, sequence.length));
    } else {
      out += replacement;
    }
    // Both branches advance by the sequence's length, so the loop relies on that being at least 1,
    // for broken input too.
    i += sequence.length;
  }
  return out;
}

std::string percent_decode_utf8(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits, otherwise the "%" stays as it is. "%41" gives 4 * 16 + 1 =
    // 65, the letter A, while "%4" at the end is kept.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      bytes.push_back(text[i]);
    }
  }
  // Repaired only after all escapes are decoded, since one character may be spread over several of
  // them, as in "%C3%A9".
  return sanitize_utf8(bytes);
}

// Splits on both kinds of slash and puts "/" before each part, dropping empty and "." parts:
// "a//./b\c" becomes "/a/b/c". When no part is left the key is "/".
std::string normalize_asset_key(std::string_view candidate) {
  std::string key;
  std::size_t start = 0;
  while (start <= candidate.size()) {
    std::size_t end = candidate.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = candidate.size();
    std::string_view part = candidate.substr(start, end - start);
    if (!part.empty() && part != ".") {
      key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? std::string("/") : key;
}

std::string content_type_for(std::string_view path, std::span<const std::uint8_t> bytes) {
  std::string by_extension = from_extension(path);
  // An SVG file may open with a comment, and "<!--" followed by a space sniffs as HTML, so here
  // the extension is taken over the bytes.
  bool svg = by_extension == "image/svg+xml";
  std::string sniffed = sniff(bytes);
  // Recognised bytes beat the extension. Plain text says too little, so a style sheet falls
  // through to its extension and gets "text/css".
  if (!svg && !sniffed.empty() && sniffed != "text/plain") return sniffed;
  if (!by_extension.empty()) return by_extension;
  return sniffed.empty() ? std::string("application/octet-stream") : sniffed;
}

bool embedded_request_allowed(std::optional<std::string_view> origin_header, std::string_view page,
                              std::string_view origin) {
  // A missing Origin header is accepted here, and the page's address alone then decides.
  if (origin_header && *origin_header != origin) return false;
  // "cadre://localhost" is not the origin of "cadre://localhost.example/".
  if (page.substr(0, origin.size()) != origin) return false;
  return page.size() == origin.size() || std::string_view("/?#").find(page[origin.size()]) != std::string_view::npos;
}

Response serve_embedded(const EmbeddedFiles& files, std::string_view request_url,
                        std::string_view origin) {
  // 1. Cut at the first "?" or "#".
  std::string_view address = request_url.substr(0, request_url.find_first_of("?#"));

  // 2. The path after the embedded content's origin.
  // The origin only counts when it ends there: "http://h:1" is not the
  // origin of "http://h:12/x".
  std::string_view path;
  if (address.substr(0, origin.size()) == origin &&
      (address.size() == origin.size() || address[origin.size()] == '/')) {
    path = address.substr(origin.size());
  } else if (std::size_t scheme_end = address.find("://"); scheme_end != std::string_view::npos) {
    std::size_t path_start = address.find('/', scheme_end + 3);
    path = path_start == std::string_view::npos ? std::string_view() : address.substr(path_start);
  } else {
    path = address;  // already a path (or a relative address such as "index.html")
  }

  // 3. One trailing "/" removed, escapes decoded.
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::string decoded = percent_decode_utf8(path);

  // 4. Empty means the start page.
  std::string p;
  if (decoded.empty()) {
    p = "index.html";
  } else {
    p = decoded.front() == '/' ? decoded.substr(1) : decoded;
  }

  // 5. First candidate that gives bytes.
  const std::string candidates[] = {p, p + ".html", p + "/index.html", "index.html"};
  std::optional<std::vector<std::uint8_t>> bytes;
  std::string found;
  // For "/about" the keys tried are "/about", "/about.html", "/about/index.html" and
  // "/index.html". The last one gives an unknown path the start page, so 404 comes only when that
  // is absent too.
  for (const std::string& candidate : candidates) {
    found = normalize_asset_key(candidate);
    bytes = files.lookup(found);
    if (bytes) break;
  }

  Response response;
  if (!bytes) {
    response.status = 404;
    response.content_type = "text/plain";
    std::string_view text = "not found";
    response.body.assign(text.begin(), text.end());
    return response;
  }

  // 6. HTML is read as UTF-8 text. No content-security policy is configured,
  // so nothing else is rewritten.
  if (found.size() >= 5 && found.compare(found.size() - 5, 5, ".html") == 0) {
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!is_well_formed_utf8(text)) {
      const std::string replaced = sanitize_utf8(text);
      bytes->assign(replaced.begin(), replaced.end());
    }
  }

  // 7. The answer.
  response.status = 200;
  // Uses the requested path, not the key found. When "/app.js" is missing and a start page opening
  // with "<!DOCTYPE html>" answers, the sniffed "text/html" still wins over the extension.
  response.content_type = content_type_for(decoded, *bytes);
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(origin));
  response.body = std::move(*bytes);
  return response;
}

namespace {

// "scheme://host[:port]" with nothing a header value or a Link target could
// be broken by.
bool is_plain_origin(std::string_view origin) {
  std::string_view rest;
  if (origin.starts_with("https://")) {
    rest = origin.substr(8);
  } else if (origin.starts_with("http://")) {
    rest = origin.substr(7);
  } else {
    return false;
  }
  if (rest.empty()) return false;
  // Brackets and slashes are not in the set, so an IPv6 literal is refused, and so is an origin
  // with a trailing slash.
  for (char c : rest) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

void add_preconnect_links(Response& response, const std::vector<std::string>& origins) {
  if (response.status != 200 || !response.content_type.starts_with("text/html")) return;
  std::string links;
  for (const std::string& origin : origins) {
    if (!is_plain_origin(origin)) continue;
    if (!links.empty()) links += ", ";
    // Each origin is listed twice because browsers keep connections for anonymous CORS requests
    // apart from the others.
    links += "<" + origin + ">; rel=preconnect, <" + origin + ">; rel=preconnect; crossorigin";
  }
  if (!links.empty()) response.headers.emplace_back("Link", std::move(links));
}

std::string header_block(const Response& response) {
  std::string block;
  auto add = [&block](std::string_view name, std::string_view value) {
    // A header is dropped whole when a line break could start another line or a colon in the name
    // would shift where the value begins.
    if (name.empty() || name.find_first_of("\r\n:") != std::string_view::npos ||
        value.find_first_of("\r\n") != std::string_view::npos) {
      return;
    }
    // The separator goes before each line but the first, so the block has no trailing line break.
    if (!block.empty()) block += "\r\n";
    block.append(name).append(": ").append(value);
  };
  add("Content-Type", response.content_type);
  for (const auto& [name, value] : response.headers) add(name, value);
  return block;
}

}  // namespace cadre
