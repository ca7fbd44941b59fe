#include "cadre/update/signature.hpp"

#include <algorithm>

namespace cadre::update {
namespace {

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One DER INTEGER holding a positive value of at most 32 bytes, written
// right-aligned into `out`; `at` moves past it.
bool read_integer(std::span<const std::uint8_t> der, std::size_t& at, std::uint8_t* out) {
  if (at + 2 > der.size() || der[at] != 0x02) return false;
  std::size_t length = der[at + 1];
  // At most 33 bytes (a leading zero before a high bit), so always the
  // short length form.
  if (length == 0 || length > 33 || at + 2 + length > der.size()) return false;
  std::span<const std::uint8_t> value = der.subspan(at + 2, length);
  if (value[0] & 0x80) return false;  // negative
  // Minimal encoding: a leading zero only where the next byte has its high bit.
  if (value.size() > 1 && value[0] == 0 && !(value[1] & 0x80)) return false;
  if (value[0] == 0) value = value.subspan(1);
  if (value.size() > 32) return false;
  std::fill(out, out + 32, 0);
  std::copy(value.begin(), value.end(), out + (32 - value.size()));
  at += 2 + length;
  return true;
}

}  // namespace

bool valid_key_id(std::string_view id) {
  if (id.empty() || id.size() > 32) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    int v[4];
    int padding = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++padding;
      } else if (padding > 0 || (v[k] = base64_value(c)) < 0) {
        return std::nullopt;
      }
    }
    std::uint32_t group = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) out.push_back(static_cast<std::uint8_t>(group));
    // Bits under the padding must be zero: one text per byte string.
    if ((padding == 1 && (group & 0xFF)) || (padding == 2 && (group & 0xFFFF))) return std::nullopt;
  }
  return out;
}

std::optional<DetachedSignature> parse_signature_file(std::string_view text) {
  if (text.size() > 1024) return std::nullopt;
  std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return std::nullopt;
  std::string_view id = text.substr(0, newline);
  std::string_view rest = text.substr(newline + 1);
  // Line ends as an editor or a Windows server may leave them.
  auto trim_end = [](std::string_view& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  };
  trim_end(id);
  trim_end(rest);
  if (!valid_key_id(id)) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> der = decode_base64(rest);
  if (!der) return std::nullopt;
  return DetachedSignature{std::string(id), std::move(*der)};
}

std::optional<PublicPoint> parse_public_point(std::string_view hex) {
  PublicPoint point{};
  if (hex.size() != 2 * point.size()) return std::nullopt;
  for (std::size_t i = 0; i < point.size(); ++i) {
    int high = hex_value(hex[2 * i]), low = hex_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    point[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  if (point[0] != 0x04) return std::nullopt;
  return point;
}

std::optional<std::vector<PublicKey>> read_public_keys(std::span<const PublicKeyText> texts) {
  std::vector<PublicKey> keys;
  for (const PublicKeyText& text : texts) {
    std::optional<PublicPoint> point = parse_public_point(text.point_hex);
    if (!valid_key_id(text.id) || !point) return std::nullopt;
    for (const PublicKey& earlier : keys) {
      if (earlier.id == text.id) return std::nullopt;
    }
    keys.push_back({std::string(text.id), *point});
  }
  return keys;
}

std::optional<std::array<std::uint8_t, 64>> der_signature_to_raw(std::span<const std::uint8_t> der) {
  // SEQUENCE, short length (two INTEGERs of at most 35 bytes each fit).
  if (der.size() < 8 || der[0] != 0x30 || der[1] != der.size() - 2 || der[1] >= 0x80) return std::nullopt;
  std::array<std::uint8_t, 64> raw{};
  std::size_t at = 2;
  if (!read_integer(der, at, raw.data()) || !read_integer(der, at, raw.data() + 32)) return std::nullopt;
  if (at != der.size()) return std::nullopt;
  return raw;
}

}  // namespace cadre::update
