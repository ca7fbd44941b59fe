#include "cadre/file_text.hpp"

#include <fstream>

namespace cadre {

// Read in chunks into the string rather than through a string stream: on
// Windows, where the C++ runtime is linked in, the string streams alone
// would add some 80 KiB to every executable.
std::optional<std::string> read_file_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text;
  char chunk[16 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace cadre
