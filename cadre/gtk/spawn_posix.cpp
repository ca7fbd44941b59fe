// Detached child processes on POSIX systems: posix_spawn of a program found
// on PATH, no shell in between.
//
// The child is reaped by a small detached thread that waits for that one
// process id. A GLib child watch would need the main loop to run, and a
// SIGCHLD handler would steal the statuses of children that other code waits
// for; a thread per outstanding child needs neither.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "cadre/spawn.hpp"

extern char** environ;

namespace cadre {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The first executable file named `program` in an absolute PATH entry. Empty
// and relative entries (which would mean the current folder) are skipped.
std::optional<std::string> find_on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view entries = path;
  while (true) {
    std::size_t colon = entries.find(':');
    std::string_view entry = entries.substr(0, colon);
    if (!entry.empty() && entry.front() == '/') {
      std::string candidate(entry);
      if (candidate.back() != '/') candidate += '/';
      candidate += program;
      if (is_executable_file(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    entries.remove_prefix(colon + 1);
  }
}

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = ::posix_spawnattr_init(&attr_) == 0; }
  ~SpawnAttributes() {
    if (ok_) ::posix_spawnattr_destroy(&attr_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
  bool ok_ = false;
};

class FileActions {
 public:
  FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

Error spawn_error(const std::string& program, const char* what, int code) {
  return Error{"cannot start " + program + ": " + what + (code ? std::string(": ") + std::strerror(code) : "")};
}

}  // namespace

Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  // Only bare names: a path, even a relative one, would bypass the search
  // rules that keep the current folder out.
  if (program.empty() || program.find('/') != std::string::npos) {
    return spawn_error(program, "the program must be a bare name", 0);
  }
  if (program.find('\0') != std::string::npos) return spawn_error(program, "NUL in the program name", 0);
  for (const auto& arg : args) {
    if (arg.find('\0') != std::string::npos) return spawn_error(program, "NUL in an argument", 0);
  }
  std::optional<std::string> path = find_on_path(program);
  if (!path) return spawn_error(program, "not found on PATH", 0);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  FileActions actions;
  if (!attributes.ok() || !actions.ok()) return spawn_error(program, "out of resources", ENOMEM);
  // The child gets default signal dispositions and an empty mask (the web
  // view's process ignores some signals), and a session of its own so that
  // it outlives the program and its terminal.
  sigset_t all_signals;
  sigset_t no_signals;
  sigfillset(&all_signals);
  sigemptyset(&no_signals);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  if (int rc = ::posix_spawnattr_setsigdefault(attributes.get(), &all_signals); rc != 0) {
    return spawn_error(program, "posix_spawnattr_setsigdefault", rc);
  }
  if (int rc = ::posix_spawnattr_setsigmask(attributes.get(), &no_signals); rc != 0) {
    return spawn_error(program, "posix_spawnattr_setsigmask", rc);
  }
  if (int rc = ::posix_spawnattr_setflags(attributes.get(), flags); rc != 0) {
    return spawn_error(program, "posix_spawnattr_setflags", rc);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // Standard input, output and error are inherited; nothing else leaks.
  if (int rc = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3); rc != 0) {
    return spawn_error(program, "posix_spawn_file_actions_addclosefrom_np", rc);
  }
#endif

  pid_t pid = 0;
  if (int rc = ::posix_spawn(&pid, path->c_str(), actions.get(), attributes.get(), argv.data(), environ); rc != 0) {
    return spawn_error(program, "posix_spawn", rc);
  }

  try {
    std::thread([pid] {
      while (::waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error& e) {
    return Error{program + " started, but cannot be reaped: " + e.what()};
  }
  return {};
}

}  // namespace cadre
