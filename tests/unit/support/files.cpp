/*
 * Reads whole files for tests: read_bytes goes through read_text, so both read in binary mode,
 * without newline translation, and report an unreadable file alike.
 */
#include "support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace test_support {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream content;
  content << in.rdbuf();
  return std::move(content).str();
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
  const std::string text = read_text(path);
  return {text.begin(), text.end()};
}

}  // namespace test_support
