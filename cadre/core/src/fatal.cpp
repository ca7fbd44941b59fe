#include "cadre/fatal.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace cadre {

void fatal(std::string_view text, std::string_view error) {
  std::string line(text);
  if (!error.empty()) {
    line += ": ";
    line += error;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  std::abort();
}

}  // namespace cadre
