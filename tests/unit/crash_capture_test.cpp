// The fatal-signal handler, in a child process each time: what it leaves
// behind, and how it gets on with a handler that was there before it or came
// after it.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cadre/crash_capture.hpp"

namespace {

namespace fs = std::filesystem;

struct sigaction engine_previous;
char* guarded_page = nullptr;

// An engine's handler that turns faults on its own page into work of its own.
void engine_fixes_its_page(int, siginfo_t* info, void*) {
  if (static_cast<char*>(info->si_addr) >= guarded_page && static_cast<char*>(info->si_addr) < guarded_page + 4096) {
    mprotect(guarded_page, 4096, PROT_READ | PROT_WRITE);
  }
}

// An engine's handler that passes on what it does not know, as engines do.
void engine_passes_on(int sig, siginfo_t* info, void* context) {
  if (engine_previous.sa_flags & SA_SIGINFO) engine_previous.sa_sigaction(sig, info, context);
}

void install_engine(void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &engine_previous);
}

enum class Engine { none, before_fixing, after_passing_on };
enum class Fault { null_write, engine_page };

struct Outcome {
  int signal = 0;  // 0: the child ended normally
  std::vector<std::string> reports;
};

Outcome run_child(const fs::path& folder, Engine engine, Fault fault) {
  const pid_t child = fork();
  if (child == 0) {
    guarded_page = static_cast<char*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (engine == Engine::before_fixing) install_engine(engine_fixes_its_page);
    if (!cadre::install_crash_capture({folder, "9.9.9", false, "/nonexistent-home"})) _exit(3);
    if (engine == Engine::after_passing_on) install_engine(engine_passes_on);
    volatile char* target = fault == Fault::engine_page ? guarded_page : nullptr;
    *target = 1;
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  else EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream file(entry.path());
    std::ostringstream text;
    text << file.rdbuf();
    outcome.reports.push_back(text.str());
  }
  return outcome;
}

TEST(CrashCapture, RealFaultsAreReportedAndFaultsAnEngineHandlesAreNot) {
  const struct {
    const char* what;
    Engine engine;
    Fault fault;
    int signal;
    std::size_t reports;
  } cases[] = {
      {"alone", Engine::none, Fault::null_write, SIGSEGV, 1},
      {"an engine before us gives up", Engine::before_fixing, Fault::null_write, SIGSEGV, 1},
      {"an engine before us handles its fault", Engine::before_fixing, Fault::engine_page, 0, 0},
      {"an engine after us passes it on", Engine::after_passing_on, Fault::null_write, SIGSEGV, 1},
  };
  for (const auto& c : cases) {
    const fs::path folder = fs::temp_directory_path() / ("cadre-crash-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const Outcome outcome = run_child(folder, c.engine, c.fault);
    EXPECT_EQ(outcome.signal, c.signal) << c.what;
    ASSERT_EQ(outcome.reports.size(), c.reports) << c.what;
    if (c.reports) {
      const std::string& text = outcome.reports[0];
      EXPECT_EQ(text.rfind("cadre-crash-report 1\nkind signal\nsignal 11\nreason SIGSEGV\n", 0), 0u) << text;
      EXPECT_NE(text.find("\nversion 9.9.9\nsendable 0\nmodule "), std::string::npos) << text;
      EXPECT_NE(text.find("\nframe "), std::string::npos) << text;
    }
    fs::remove_all(folder);
  }
}

}  // namespace
#endif
