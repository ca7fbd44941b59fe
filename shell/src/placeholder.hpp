#pragma once
// The empty file that claims a download's destination until the web view
// writes over it. Creating it exclusively makes the file system the judge of
// who owns a name: another download, another window, another instance of the
// program or any other program that creates the name first wins it, and the
// loser moves on to the next name; the file system's own rules (case, on
// Windows) decide what counts as the same name.
#include <filesystem>

namespace ourdin {

enum class placeholder_outcome {
  created,  // the name is ours now
  taken,    // something is there already
  failed,   // the folder cannot be written into: no other name will do better
};

placeholder_outcome create_placeholder(const std::filesystem::path& path);

// Removes the file at `path` if it is still an empty regular file; true when
// it did.
bool remove_empty_placeholder(const std::filesystem::path& path);

}  // namespace ourdin
