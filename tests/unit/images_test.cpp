// Byte-level checks of the committed logo and icon files: the launcher and the
// Windows resources rely on their exact container forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The path is joined to OURDIN_SOURCE_DIR, so callers name files relative to that folder.
Bytes read_source_file(const char* relative) {
  return test_support::read_bytes(std::filesystem::path(OURDIN_SOURCE_DIR) / relative);
}

// Big-endian, as PNG stores its numbers: 00 00 02 00 gives 512. There is no bounds check here or
// in the two readers below; callers check the size first.
std::uint32_t be32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
}

// Little-endian, as GIF and ICO store theirs: 90 01 gives 400. The 32-bit result lets le32 shift
// the upper half by 16 without losing bits.
std::uint32_t le16(const Bytes& b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8);
}

std::uint32_t le32(const Bytes& b, std::size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// The CRC-32 that PNG uses, computed bit by bit over [from, to) without a table.
std::uint32_t crc32(const Bytes& b, std::size_t from, std::size_t to) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < to; ++i) {
    crc ^= b[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Holds an offset rather than a copy, so it is useful only together with the bytes it was parsed
// from.
struct PngChunk {
  std::string type;
  std::size_t data = 0;  // offset of the chunk's data in the file
  std::uint32_t length = 0;
};

// The header fields stay zero until parse_png has accepted the whole chunk sequence; chunks may
// already be partly filled when it returns a fault.
struct Png {
  std::uint32_t width = 0, height = 0;
  unsigned depth = 0, colour_type = 0, compression = 0, filter = 0, interlace = 0;
  std::vector<PngChunk> chunks;
};

// Parses the PNG held in bytes [begin, end): signature, every chunk's bounds
// and CRC, IHDR first and IEND last, ending exactly at end. Returns "" or a fault.
std::string parse_png(const Bytes& b, std::size_t begin, std::size_t end, Png& png) {
  static constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The order matters: end < begin is ruled out before the subtraction, which would otherwise wrap
  // to a huge size.
  if (end > b.size() || end < begin || end - begin < 8) return "too short";
  if (!std::equal(signature.begin(), signature.end(), b.begin() + static_cast<std::ptrdiff_t>(begin)))
    return "bad signature";
  std::size_t at = begin + 8;
  while (true) {
    // Twelve bytes are the smallest chunk: length, type and CRC, four each, with no data. The
    // checks keep at from passing end, so end - at cannot wrap.
    if (end - at < 12) return "truncated chunk at " + std::to_string(at);
    const std::uint32_t length = be32(b, at);
    // Compares with what remains instead of adding length to at, so a huge length cannot overflow
    // the sum.
    if (length > end - at - 12) return "chunk runs past the end at " + std::to_string(at);
    PngChunk chunk{std::string(b.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               b.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                   at + 8, length};
    // The CRC covers the type and the data but not the length field, hence the start at at + 4.
    if (crc32(b, at + 4, at + 8 + length) != be32(b, at + 8 + length)) return "bad CRC in " + chunk.type;
    png.chunks.push_back(chunk);
    at += 12 + length;
    if (chunk.type == "IEND") break;
  }
  if (at != end) return "bytes after IEND";
  // The loop can only be left normally after storing IEND, so there is always a first chunk.
  const PngChunk& ihdr = png.chunks.front();
  // Thirteen bytes are two 4-byte sizes and five single-byte fields; checking the length first
  // keeps the reads below inside the chunk.
  if (ihdr.type != "IHDR" || ihdr.length != 13) return "IHDR is not the first chunk";
  png.width = be32(b, ihdr.data);
  png.height = be32(b, ihdr.data + 4);
  png.depth = b[ihdr.data + 8];
  png.colour_type = b[ihdr.data + 9];
  png.compression = b[ihdr.data + 10];
  png.filter = b[ihdr.data + 11];
  png.interlace = b[ihdr.data + 12];
  return "";
}

// Chunk types in order, with each run of IDAT chunks counted once.
std::vector<std::string> chunk_layout(const Png& png) {
  std::vector<std::string> types;
  // Only neighbouring IDAT chunks are merged. If another chunk splits the image data, IDAT appears
  // twice and the layout comparisons fail.
  for (const auto& c : png.chunks)
    if (!(c.type == "IDAT" && !types.empty() && types.back() == "IDAT")) types.push_back(c.type);
  return types;
}

void expect_rgba8_not_interlaced(const Png& png, std::uint32_t size, const std::string& label) {
  EXPECT_EQ(png.width, size) << label;
  EXPECT_EQ(png.height, size) << label;
  EXPECT_EQ(png.depth, 8u) << label;
  EXPECT_EQ(png.colour_type, 6u) << label;  // truecolour with alpha
  EXPECT_EQ(png.compression, 0u) << label;
  EXPECT_EQ(png.filter, 0u) << label;
  EXPECT_EQ(png.interlace, 0u) << label;
}

// A failed ASSERT leaves only this helper, so a caller's loop still goes on to the next image. The
// exact layout also rules out any ancillary chunk.
void expect_icon_png(const Bytes& b, std::size_t begin, std::size_t end, std::uint32_t size,
                     const std::string& label) {
  Png png;
  ASSERT_EQ(parse_png(b, begin, end, png), "") << label;
  expect_rgba8_not_interlaced(png, size, label);
  EXPECT_EQ(chunk_layout(png), (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << label;
}

// Decodes one GIF image's LZW data; returns "" or a fault. Pixels go to out.
std::string lzw_decode(const Bytes& data, unsigned min_code_size, std::vector<std::uint8_t>& out) {
  // For a minimum size of 8, clear is 256, the end code 257, the first free entry 258, and codes
  // start at 9 bits.
  const unsigned clear = 1u << min_code_size;
  const unsigned end_code = clear + 1;
  // Each entry is a string stored as the code of its beginning (prefix) plus its last byte
  // (suffix); first keeps its first byte to save walking the chain. 4096 is the limit of 12-bit
  // codes.
  std::vector<std::uint16_t> prefix(4096);
  std::vector<std::uint8_t> suffix(4096), first(4096);
  for (unsigned i = 0; i < clear; ++i) {
    suffix[i] = static_cast<std::uint8_t>(i);
    first[i] = static_cast<std::uint8_t>(i);
  }
  unsigned code_size = min_code_size + 1;
  unsigned next = end_code + 1;
  bool have_prev = false;
  unsigned prev = 0;
  std::size_t bit = 0;
  std::vector<std::uint8_t> run;
  // Following prefixes yields the string from its last byte to its first, so run is appended in
  // reverse. Any code below clear is a literal and ends the walk.
  auto emit = [&](unsigned code) {
    run.clear();
    while (code >= clear) {
      run.push_back(suffix[code]);
      code = prefix[code];
    }
    run.push_back(static_cast<std::uint8_t>(code));
    out.insert(out.end(), run.rbegin(), run.rend());
  };
  while (true) {
    if (bit + code_size > data.size() * 8) return "data ends before the end code";
    unsigned code = 0;
    // Codes are packed from the lowest bit of each byte upwards and may straddle bytes.
    for (unsigned k = 0; k < code_size; ++k, ++bit)
      code |= static_cast<unsigned>((data[bit / 8] >> (bit % 8)) & 1u) << k;
    // The old entries need not be wiped: resetting next makes them unreachable until they are
    // written again.
    if (code == clear) {
      code_size = min_code_size + 1;
      next = end_code + 1;
      have_prev = false;
      continue;
    }
    if (code == end_code) return "";
    if (!have_prev) {
      // Clear and end were handled above, so this catches table codes, which cannot exist yet. A
      // valid literal adds no entry, as there is no previous code to extend.
      if (code > clear) return "first code after a clear is not a literal";
      emit(code);
    } else {
      if (code > next || (code == next && next >= 4096)) return "code beyond the table";
      // A code equal to next names the entry about to be made, which is prev's string plus its own
      // first byte. For pixels 7 7 7, the codes are 7 then 258: 258 becomes 7 followed by 7 and is
      // emitted at once. This is why the entry is stored before emit.
      const std::uint8_t head = code == next ? first[prev] : first[code];
      // Once the table is full, decoding goes on with the existing entries until a clear code
      // comes.
      if (next < 4096) {
        prefix[next] = static_cast<std::uint16_t>(prev);
        suffix[next] = head;
        first[next] = first[prev];
        ++next;
        // When next reaches 512, the following code is read with 10 bits, and so on up to 12.
        if (next == (1u << code_size) && code_size < 12) ++code_size;
      }
      emit(code);
    }
    prev = code;
    have_prev = true;
  }
}

TEST(Images, StillLogoIsRgbaPngWithSrgbAnd96Dpi) {
  const Bytes b = read_source_file("lanceur/logo.png");
  Png png;
  ASSERT_EQ(parse_png(b, 0, b.size(), png), "");
  expect_rgba8_not_interlaced(png, 512, "logo.png");

  auto layout = chunk_layout(png);
  // IHDR, two ancillary chunks, IDAT and IEND make five. The check also keeps the indexing and
  // iterators below in range.
  ASSERT_GE(layout.size(), 5u);
  EXPECT_EQ(layout.front(), "IHDR");
  EXPECT_EQ(layout[layout.size() - 2], "IDAT");  // image data in one run, then the end
  EXPECT_EQ(layout.back(), "IEND");
  std::vector<std::string> ancillary(layout.begin() + 1, layout.end() - 2);
  // Sorted because the two chunks may come in either order. A second run of IDAT would land in
  // this list too and fail the comparison.
  std::sort(ancillary.begin(), ancillary.end());
  EXPECT_EQ(ancillary, (std::vector<std::string>{"pHYs", "sRGB"}));

  for (const auto& c : png.chunks) {
    if (c.type == "sRGB") {
      ASSERT_EQ(c.length, 1u);
      EXPECT_LE(b[c.data], 3u);  // a rendering intent
    } else if (c.type == "pHYs") {
      ASSERT_EQ(c.length, 9u);
      // pHYs counts pixels per metre: 96 / 0.0254 is about 3779.5, rounded to 3780.
      EXPECT_EQ(be32(b, c.data), 3780u);  // 96 dots per inch
      EXPECT_EQ(be32(b, c.data + 4), 3780u);
      EXPECT_EQ(b[c.data + 8], 1u);  // unit: metre
    }
  }
}

TEST(Images, AnimatedLogoGifForm) {
  const Bytes b = read_source_file("lanceur/logo-anime.gif");
  constexpr std::uint32_t side = 400;
  // 13 bytes of header and screen descriptor, 768 of colour table (256 × 3) and 19 of loop
  // extension: the fixed offsets up to the first frame stay in range.
  ASSERT_GT(b.size(), 13u + 768u + 19u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 6), "GIF89a");
  EXPECT_EQ(le16(b, 6), side);
  EXPECT_EQ(le16(b, 8), side);
  // Global table present, 8-bit colour resolution, not sorted, 256 entries.
  EXPECT_EQ(b[10], 0xF7u);
  EXPECT_EQ(b[11], 0u);  // background index
  EXPECT_EQ(b[12], 0u);  // no aspect ratio
  std::size_t at = 13 + 768;

  const std::string netscape = "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
  ASSERT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                        b.begin() + static_cast<std::ptrdiff_t>(at + netscape.size())),
            netscape);
  at += netscape.size();
  // Zero means that the animation repeats without end.
  EXPECT_EQ(le16(b, at), 0u) << "loop count";
  EXPECT_EQ(b[at + 2], 0u);
  at += 3;

  int frames = 0;
  while (at < b.size() && b[at] != 0x3B) {
    const std::string frame = "frame " + std::to_string(frames);
    // Control extension (8), image descriptor (10) and minimum code size (1) are all read before
    // the next bounds check.
    ASSERT_LE(at + 8 + 10 + 1, b.size()) << frame;
    // Graphic-control extension.
    ASSERT_EQ(b[at], 0x21u) << frame;
    ASSERT_EQ(b[at + 1], 0xF9u) << frame << ": no graphic-control extension";
    ASSERT_EQ(b[at + 2], 4u) << frame;
    const unsigned packed = b[at + 3];
    // Disposal 2 clears the frame's area before the next one, so that earlier drawings do not show
    // through transparent pixels.
    EXPECT_EQ((packed >> 2) & 7u, 2u) << frame << ": disposal";
    EXPECT_EQ(packed & 1u, 1u) << frame << ": transparent colour flag";
    EXPECT_EQ(packed & 0xE2u, 0u) << frame << ": reserved or user-input bits";
    // In hundredths of a second: 30 ms a frame, about 2.7 s for the 89 frames.
    EXPECT_EQ(le16(b, at + 4), 3u) << frame << ": delay";
    const std::uint8_t transparent = b[at + 6];
    EXPECT_EQ(b[at + 7], 0u) << frame;
    at += 8;
    // Image descriptor: the full canvas, no local table, not interlaced.
    ASSERT_EQ(b[at], 0x2Cu) << frame << ": no image after the control block";
    EXPECT_EQ(le16(b, at + 1), 0u) << frame;
    EXPECT_EQ(le16(b, at + 3), 0u) << frame;
    EXPECT_EQ(le16(b, at + 5), side) << frame;
    EXPECT_EQ(le16(b, at + 7), side) << frame;
    EXPECT_EQ(b[at + 9], 0u) << frame;
    at += 10;
    const unsigned min_code_size = b[at++];
    ASSERT_EQ(min_code_size, 8u) << frame;
    Bytes data;
    // Image data comes in blocks of at most 255 bytes, each after its length, and a zero length
    // ends them. They are joined before decoding because a code may straddle two blocks.
    while (true) {
      ASSERT_LT(at, b.size()) << frame << ": data runs past the end";
      const std::size_t n = b[at++];
      if (n == 0) break;
      ASSERT_LE(at + n, b.size()) << frame;
      data.insert(data.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                  b.begin() + static_cast<std::ptrdiff_t>(at + n));
      at += n;
    }
    std::vector<std::uint8_t> pixels;
    ASSERT_EQ(lzw_decode(data, min_code_size, pixels), "") << frame;
    ASSERT_EQ(pixels.size(), std::size_t{side} * side) << frame;
    const auto clear_pixels = std::count(pixels.begin(), pixels.end(), transparent);
    EXPECT_GT(clear_pixels, 0) << frame << ": the background must be transparent";
    // At least a twentieth of the frame must be drawn: fewer than 152000 of the 160000 pixels may
    // be transparent.
    EXPECT_LT(clear_pixels, static_cast<std::ptrdiff_t>(pixels.size()) * 19 / 20) << frame << ": nearly empty";
    ++frames;
  }
  EXPECT_EQ(frames, 89);
  // The loop also stops when the bytes run out, so the trailer's presence has to be checked here.
  ASSERT_LT(at, b.size()) << "no trailer";
  EXPECT_EQ(at + 1, b.size()) << "bytes after the trailer";
}

TEST(Images, IconFileHoldsSixPngImages) {
  const Bytes b = read_source_file("shell/icons/icon.ico");
  constexpr std::array<std::uint32_t, 6> sizes{16, 24, 32, 48, 64, 256};
  ASSERT_GE(b.size(), 6u + 16u * sizes.size());
  EXPECT_EQ(le16(b, 0), 0u);
  EXPECT_EQ(le16(b, 2), 1u);  // icon, not cursor
  ASSERT_EQ(le16(b, 4), sizes.size());
  // The header and six directory entries take 102 bytes, so no image may start before that.
  std::size_t previous_end = 6 + 16 * sizes.size();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::string label = "icon " + std::to_string(sizes[i]);
    // The directory has one byte per dimension, so 256 is stored as 0.
    const unsigned dimension = sizes[i] == 256 ? 0u : sizes[i];
    EXPECT_EQ(b[entry], dimension) << label;
    EXPECT_EQ(b[entry + 1], dimension) << label;
    EXPECT_EQ(b[entry + 2], 0u) << label << ": colour count";
    EXPECT_EQ(b[entry + 3], 0u) << label;
    EXPECT_EQ(le16(b, entry + 4), 1u) << label << ": planes";
    EXPECT_EQ(le16(b, entry + 6), 32u) << label << ": bits per pixel";
    const std::size_t length = le32(b, entry + 8);
    const std::size_t offset = le32(b, entry + 12);
    // Gaps between images are accepted; the images must however follow the order of the directory.
    EXPECT_GE(offset, previous_end) << label << ": overlaps the previous image";
    ASSERT_LE(offset + length, b.size()) << label;
    expect_icon_png(b, offset, offset + length, sizes[i], label);
    previous_end = offset + length;
  }
}

TEST(Images, StandaloneIconPngs) {
  const struct {
    const char* path;
    std::uint32_t size;
  } cases[] = {
      {"shell/icons/32x32.png", 32},
      {"shell/icons/128x128.png", 128},
      {"shell/icons/128x128@2x.png", 256},
  };
  // The @2x file is drawn at double density, so it holds 256 pixels a side despite the 128 in its
  // name.
  for (const auto& c : cases) {
    const Bytes b = read_source_file(c.path);
    expect_icon_png(b, 0, b.size(), c.size, c.path);
  }
}

}  // namespace
