// Detached spawning on POSIX systems, with fake programs that record their
// process id and arguments.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cadre/spawn.hpp"
#include "support/fake_program.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::wait_for_record;
using test_support::write_fake_program;
using Args = std::vector<std::string>;

// An unusual name, unlikely to exist on the machine, so a program found under it is one written by
// the test.
const std::string fake = "cadre-test-fake-opener";

// Time enough for a wrongly started fake to have written its record.
void let_a_stray_child_show() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

// Each argument must reach the program as the same bytes and as one argument, even when empty.
// Several hold a command that would create the file `pwned` if a shell read them, so its absence
// at the end counts for all of them.
TEST(SpawnDetached, PassesEachArgumentUnchangedWithoutAShell) {
  test_support::SpawnSandbox sandbox;
  const fs::path record = sandbox.root() / "record";
  write_fake_program(sandbox.root() / "bin", fake, record);
  ::setenv("PATH", (sandbox.root() / "bin").string().append(":/usr/bin:/bin").c_str(), 1);
  const std::string pwned = (sandbox.root() / "pwned").string();
  const std::string addresses[] = {
      "https://example.com/a?b=c&d=e",
      "tel:+33 0 00 00 00 00",
      "mailto:\"quoted\"@example.com",
      "a;touch " + pwned,
      "a&&touch " + pwned,
      "a|touch " + pwned,
      "$(touch " + pwned + ")",
      "`touch " + pwned + "`",
      "%PATH% $PATH ${HOME} ~ * ?",
      "'single' \\back\\slash\\",
      "line\nbreak\ttab",
      " leading and trailing ",
      "é€😀",
      "",
  };
  for (const auto& address : addresses) {
    ASSERT_TRUE(cadre::spawn_detached(fake, {address}).ok()) << address;
    auto recorded = wait_for_record(record);
    ASSERT_TRUE(recorded) << address;
    EXPECT_EQ(recorded->args, Args{address});
  }
  ASSERT_TRUE(cadre::spawn_detached(fake, {"url.dll,FileProtocolHandler", "x y"}).ok());
  auto recorded = wait_for_record(record);
  ASSERT_TRUE(recorded);
  // The inner parentheses are needed: the preprocessor would otherwise split the macro's arguments
  // at the comma between the braces.
  EXPECT_EQ(recorded->args, (Args{"url.dll,FileProtocolHandler", "x y"}));
  EXPECT_FALSE(fs::exists(pwned));
}

// An empty PATH entry traditionally means the current folder. A fake stands in each place that
// must be skipped and writes its own record, so a wrong choice shows which entry was used.
TEST(SpawnDetached, SkipsEmptyRelativeAndNonExecutableEntries) {
  test_support::SpawnSandbox sandbox;
  const fs::path& root = sandbox.root();
  write_fake_program(root / "cwd", fake, root / "from-cwd");
  write_fake_program(root / "cwd" / "rel", fake, root / "from-relative");
  write_fake_program(root / "not-executable", fake, root / "from-not-executable", false);
  write_fake_program(root / "bin", fake, root / "from-bin");
  // Makes the empty, "." and "rel" entries of PATH lead to real fakes; from another folder they
  // would find nothing and the test would prove little.
  fs::current_path(root / "cwd");
  // The right folder comes last, after all those to be skipped, and ends in "/", which must not
  // prevent the match.
  std::string path = "::.:rel:" + (root / "not-executable").string() + ":" + (root / "bin").string() + "/";
  ::setenv("PATH", path.c_str(), 1);

  ASSERT_TRUE(cadre::spawn_detached(fake, {"x"}).ok());
  auto recorded = wait_for_record(root / "from-bin");
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->args, Args{"x"});
  // One process was started, and it was the one in bin.
  EXPECT_FALSE(fs::exists(root / "from-cwd"));
  EXPECT_FALSE(fs::exists(root / "from-relative"));
  EXPECT_FALSE(fs::exists(root / "from-not-executable"));
}

// Here PATH has no acceptable entry at all, so the call must fail rather than fall back on the
// current folder.
TEST(SpawnDetached, NeverRunsAProgramOnlyInTheCurrentFolder) {
  test_support::SpawnSandbox sandbox;
  const fs::path& root = sandbox.root();
  write_fake_program(root / "cwd", fake, root / "from-cwd");
  write_fake_program(root / "cwd" / "rel", fake, root / "from-relative");
  fs::current_path(root / "cwd");
  ::setenv("PATH", ":.:./:rel", 1);
  EXPECT_FALSE(cadre::spawn_detached(fake, {"x"}).ok());
  // Nor when it is named by a path: only bare names are taken.
  EXPECT_FALSE(cadre::spawn_detached("./" + fake, {"x"}).ok());
  EXPECT_FALSE(cadre::spawn_detached("rel/" + fake, {"x"}).ok());
  // Even an absolute path to an existing, executable program is refused.
  EXPECT_FALSE(cadre::spawn_detached((root / "cwd" / fake).string(), {"x"}).ok());
  // Without this wait, a missing record could merely mean that the child had not written it yet.
  let_a_stray_child_show();
  EXPECT_FALSE(fs::exists(root / "from-cwd"));
  EXPECT_FALSE(fs::exists(root / "from-relative"));
}

// A child that has ended stays a zombie until its parent collects it, and the parent here is the
// test process, which goes on running. Three children are started, so that collecting just one is
// not enough.
TEST(SpawnDetached, LeavesNoZombie) {
  test_support::SpawnSandbox sandbox;
  const fs::path record = sandbox.root() / "record";
  write_fake_program(sandbox.root() / "bin", fake, record);
  ::setenv("PATH", (sandbox.root() / "bin").string().c_str(), 1);
  // Kept for the end: the record is written while the program still runs, so its process may not
  // have ended at that point.
  std::vector<std::string> pids;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(cadre::spawn_detached(fake, {}).ok());
    auto recorded = wait_for_record(record);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->args.empty());
    pids.push_back(recorded->pid);
  }
  for (const auto& pid : pids) {
    // A zombie keeps its /proc entry (state Z) until it is reaped.
    EXPECT_TRUE(test_support::eventually([&] { return !fs::exists("/proc/" + pid); }))
        << "process " << pid << " was not reaped";
  }
}

TEST(SpawnDetached, ReportsWhatCannotBeStarted) {
  test_support::SpawnSandbox sandbox;
  const fs::path record = sandbox.root() / "record";
  write_fake_program(sandbox.root() / "bin", fake, record);
  ::setenv("PATH", (sandbox.root() / "bin").string().c_str(), 1);
  EXPECT_FALSE(cadre::spawn_detached("cadre-test-no-such-program", {"x"}).ok());
  EXPECT_FALSE(cadre::spawn_detached("", {}).ok());
  // Program arguments end at the first NUL, so the program would receive "a" instead of the three
  // bytes given: this is an error, not a shortened argument.
  EXPECT_FALSE(cadre::spawn_detached(fake, {std::string("a\0b", 3)}).ok());
  ::unsetenv("PATH");
  // The fake exists and is executable, but without PATH there is no list of folders to search, and
  // no default one is used. The message must name the program.
  auto missing = cadre::spawn_detached(fake, {"x"});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find(fake), std::string::npos);
  let_a_stray_child_show();
  EXPECT_FALSE(fs::exists(record));
}

}  // namespace
#endif
