#pragma once
// Fake programs for the spawning tests (POSIX only): shell scripts that
// record their process id and arguments in a file.
#ifndef _WIN32
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh temporary folder, removed with everything in it on destruction;
// PATH and the current folder are restored as they were.
class SpawnSandbox {
 public:
  SpawnSandbox();
  ~SpawnSandbox();
  SpawnSandbox(const SpawnSandbox&) = delete;
  SpawnSandbox& operator=(const SpawnSandbox&) = delete;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  std::optional<std::string> saved_path_;
  std::filesystem::path saved_cwd_;
};

// Writes `folder`/`name`, a script that writes its process id and a newline,
// then each argument followed by a NUL byte, into `record` (renamed into
// place once complete).
void write_fake_program(const std::filesystem::path& folder, const std::string& name,
                        const std::filesystem::path& record, bool executable = true);

struct Recorded {
  std::string pid;
  std::vector<std::string> args;
};

// Waits for `record` to appear, reads and removes it; nothing if it never
// comes. The limit only ends a test that would otherwise hang.
std::optional<Recorded> wait_for_record(const std::filesystem::path& record);

// True once `check` holds, polling; false if it still fails after a long
// while.
bool eventually(const std::function<bool()>& check);

}  // namespace test_support
#endif
