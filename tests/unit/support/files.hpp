#pragma once
// Reading a whole file in a test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// The file's bytes; a file that cannot be read fails the current test and
// gives an empty string.
std::string read_text(const std::filesystem::path& path);
std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);

}  // namespace test_support
