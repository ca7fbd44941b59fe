// Prints the program's embedded files, one per line: key, stored (Brotli)
// bytes, decompressed bytes. The whole-process benchmark reports these
// beside the executable's size.
#include <cstdio>
#include <string>

#include "cadre/embedded.hpp"

const cadre::EmbeddedFiles& ourdin_assets();

int main() {
  for (const cadre::EmbeddedFile& file : ourdin_assets().files()) {
    const auto raw = ourdin_assets().lookup(file.key);
    if (!raw) {
      std::fprintf(stderr, "embedded_sizes: %s does not decompress\n", std::string(file.key).c_str());
      return 1;
    }
    std::printf("%s %zu %zu\n", std::string(file.key).c_str(), file.brotli.size(), raw->size());
  }
  return 0;
}
