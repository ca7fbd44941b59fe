#pragma once
// A small file (settings, state, a report) read whole into memory.
#include <filesystem>
#include <optional>
#include <string>

namespace cadre {

// The file's bytes as they are on disk (no newline translation), or nothing
// when it cannot be opened or a read fails part-way.
std::optional<std::string> read_file_text(const std::filesystem::path& file);

}  // namespace cadre
