/*
 * Writes an empty, a small and a large file to a fresh folder and checks that read_file_text
 * returns their exact bytes, and no value for an absent file.
 */
#include "cadre/file_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ReadFileText, GivesTheBytesAsStoredOrNothingForAMissingFile) {
  const fs::path folder = fs::temp_directory_path() / ("cadre-file-text-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  // Past the read's chunk, with a NUL, CR LF, a Ctrl-Z and bytes that are not UTF-8.
  std::string large;
  for (int i = 0; i < 50'000; ++i) large.push_back(static_cast<char>((i * 7 + i / 256) % 256));
  // The explicit length keeps the bytes after the NUL, where a plain C string would end.
  large += std::string("\r\n\0\x1a\xff", 5);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"small", "{\"version\":1}\r\n"}, {"large", large}};
  for (const auto& c : cases) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read.
    std::ofstream(folder / c.name, std::ios::binary) << c.bytes;
    const std::optional<std::string> read = cadre::read_file_text(folder / c.name);
    ASSERT_TRUE(read.has_value()) << c.name;
    EXPECT_EQ(*read, c.bytes) << c.name;
  }
  EXPECT_FALSE(cadre::read_file_text(folder / "missing").has_value());
  fs::remove_all(folder);
}

}  // namespace
