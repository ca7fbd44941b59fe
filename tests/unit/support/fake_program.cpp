/*
 * Gives spawning tests a sandbox, a recording shell script and the polling that reads its record
 * back. The script fills a ".part" file and then renames it, so wait_for_record, which polls for
 * the final name, does not read a half-written record.
 */
#ifndef _WIN32
#include "support/fake_program.hpp"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {

namespace fs = std::filesystem;

SpawnSandbox::SpawnSandbox() {
  // mkdtemp replaces the X's in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "cadre-spawn-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // An unset PATH leaves saved_path_ empty, and the destructor then unsets it again.
  if (const char* path = std::getenv("PATH")) saved_path_ = path;
  saved_cwd_ = fs::current_path();
}

SpawnSandbox::~SpawnSandbox() {
  if (saved_path_) {
    ::setenv("PATH", saved_path_->c_str(), 1);
  } else {
    ::unsetenv("PATH");
  }
  // Leave root_ before deleting it; the error_code overloads keep the destructor from throwing.
  std::error_code ignored;
  fs::current_path(saved_cwd_, ignored);
  fs::remove_all(root_, ignored);
}

void write_fake_program(const fs::path& folder, const std::string& name, const fs::path& record, bool executable) {
  fs::create_directories(folder);
  const std::string part = record.string() + ".part";
  std::ofstream out(folder / name);
  // /bin/mv is a full path because the test may have changed PATH.
  out << "#!/bin/sh\n"
      << "{ printf '%s\\n' \"$$\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > '" << part
      << "' && /bin/mv '" << part << "' '" << record.string() << "'\n";
  out.close();
  fs::permissions(folder / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

bool eventually(const std::function<bool()>& check) {
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!check()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::optional<Recorded> wait_for_record(const fs::path& record) {
  if (!eventually([&] { return fs::exists(record); })) return std::nullopt;
  std::ifstream in(record, std::ios::binary);
  std::ostringstream content_stream;
  content_stream << in.rdbuf();
  in.close();
  fs::remove(record);
  const std::string content = content_stream.str();
  Recorded result;
  std::size_t newline = content.find('\n');
  if (newline == std::string::npos) return std::nullopt;
  result.pid = content.substr(0, newline);
  // "12\na\0\0" gives pid "12" and the arguments "a" and ""; a last argument without its NUL
  // rejects the record.
  for (std::size_t start = newline + 1; start < content.size();) {
    std::size_t end = content.find('\0', start);
    if (end == std::string::npos) return std::nullopt;
    result.args.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

}  // namespace test_support
#endif
