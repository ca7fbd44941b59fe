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
#ifdef _WIN32
  // The Windows C runtime's abort() shows a message box in a GUI program;
  // _Exit ends the process just as abruptly, with abort's status 3.
  std::_Exit(3);
#else
  std::abort();
#endif
}

}  // namespace cadre
