/*
 * Picks the PNG images out of an ICO file, copying each one and skipping entries in other formats.
 */
#include <cstring>

#include "cadre/icon.hpp"

namespace cadre {
namespace {

// Lowest byte first: 0x34 0x12 reads as 0x1234. The caller must have checked the range, and width
// may be at most 4.
std::uint32_t read_le(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
  return v;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> png_images_from_ico(std::span<const std::uint8_t> ico) {
  std::vector<std::vector<std::uint8_t>> images;
  if (ico.size() < 6 || read_le(ico, 0, 2) != 0 || read_le(ico, 2, 2) != 1) return images;
  const std::size_t count = read_le(ico, 4, 2);
  static constexpr std::uint8_t png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    // A directory cut short ends the loop but keeps the images already found.
    if (entry + 16 > ico.size()) break;
    const std::size_t size = read_le(ico, entry + 8, 4);
    const std::size_t offset = read_le(ico, entry + 12, 4);
    // Comparing with the space left after the offset avoids a sum that could overflow where size_t
    // has 32 bits.
    if (offset > ico.size() || size > ico.size() - offset || size < sizeof png_signature) continue;
    auto image = ico.subspan(offset, size);
    if (std::memcmp(image.data(), png_signature, sizeof png_signature) != 0) continue;
    images.emplace_back(image.begin(), image.end());
  }
  return images;
}

}  // namespace cadre
