// The fatal-signal handler, in a child process each time: what it leaves
// behind, and how it gets on with a handler that was there before it or came
// after it; and that a library loaded late is in the report.
#ifndef _WIN32
#include <dlfcn.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cadre/crash_capture.hpp"
#include "cadre/crash_report.hpp"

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
// A library loaded once the capture is in place, then the main loop left to
// go idle, as the engine loads its media and input-method libraries late.
const char* const late_library = "libanl.so.1";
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
    if (!dlopen(late_library, RTLD_NOW)) _exit(4);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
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
      EXPECT_NE(text.find(std::string("/") + late_library + "\n"), std::string::npos) << text;
    }
    fs::remove_all(folder);
  }
}

// --- every thread's stack ----------------------------------------------------

std::string read_text(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void sleep_ms(long ms) {
  const timespec pause{ms / 1000, (ms % 1000) * 1000 * 1000};
  nanosleep(&pause, nullptr);
}

// Where the named helper thread waits: a frame of this program.
[[gnu::noinline]] void helper_waits() {
  while (true) sleep_ms(50);
}

bool has_partial(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".partial") return true;
  }
  return false;
}

enum class Crash { fault, abort_then_second_fault };

struct ThreadsOutcome {
  pid_t child = 0;
  int signal = 0;
  bool stuck_traced = false;
  std::vector<fs::path> files;
};

// The child: a helper thread waiting in helper_waits, one that blocks every
// signal, one the parent stops with ptrace (it can never answer), and for
// the second case one that faults while the report is being written. The
// main thread then crashes.
ThreadsOutcome run_threads_child(const fs::path& folder, Crash crash) {
  int to_parent[2];
  int to_child[2];
  EXPECT_EQ(pipe(to_parent), 0);
  EXPECT_EQ(pipe(to_child), 0);
  const pid_t child = fork();
  if (child == 0) {
    if (!cadre::install_crash_capture({folder, "9.9.9", false, "/nonexistent-home"})) _exit(3);
    static std::atomic<int> started{0};
    std::thread([] {
      pthread_setname_np(pthread_self(), "helper");
      ++started;
      helper_waits();
    }).detach();
    std::thread([] {
      sigset_t all;
      sigfillset(&all);
      pthread_sigmask(SIG_SETMASK, &all, nullptr);
      pthread_setname_np(pthread_self(), "masked");
      ++started;
      while (true) sleep_ms(50);
    }).detach();
    const int write_end = to_parent[1];
    std::thread([write_end] {
      pthread_setname_np(pthread_self(), "stuck");
      const long id = static_cast<long>(syscall(SYS_gettid));
      // Counted before the parent learns its id: once it has, the parent
      // may stop it at any instruction.
      ++started;
      if (write(write_end, &id, sizeof id) != sizeof id) _exit(4);
      while (true) sleep_ms(50);
    }).detach();
    if (crash == Crash::abort_then_second_fault) {
      std::thread([folder] {
        pthread_setname_np(pthread_self(), "second");
        ++started;
        while (!has_partial(folder)) sleep_ms(1);
        volatile char* nowhere = nullptr;
        *nowhere = 1;
      }).detach();
    }
    const int threads = crash == Crash::abort_then_second_fault ? 4 : 3;
    while (started.load() < threads) sleep_ms(1);
    char go = 0;
    if (read(to_child[0], &go, 1) != 1) _exit(5);
    sleep_ms(20);  // all of them back in their waits
    if (crash == Crash::abort_then_second_fault) std::abort();
    volatile char* nowhere = nullptr;
    *nowhere = 1;
    _exit(0);
  }
  ThreadsOutcome outcome;
  outcome.child = child;
  long stuck = 0;
  EXPECT_EQ(read(to_parent[0], &stuck, sizeof stuck), static_cast<ssize_t>(sizeof stuck));
  const auto stuck_id = static_cast<pid_t>(stuck);
  if (ptrace(PTRACE_SEIZE, stuck_id, nullptr, nullptr) == 0 && ptrace(PTRACE_INTERRUPT, stuck_id, nullptr, nullptr) == 0) {
    int status = 0;
    outcome.stuck_traced = waitpid(stuck_id, &status, __WALL) == stuck_id;
  }
  EXPECT_EQ(write(to_child[1], "g", 1), 1);
  // The traced thread's end comes to this process too.
  while (true) {
    int status = 0;
    const pid_t ended = waitpid(-1, &status, __WALL);
    if (ended < 0) break;
    if (ended == child && (WIFSIGNALED(status) || WIFEXITED(status))) {
      if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
      else ADD_FAILURE() << "child exited with " << WEXITSTATUS(status);
      break;
    }
  }
  for (int fd : {to_parent[0], to_parent[1], to_child[0], to_child[1]}) close(fd);
  for (const auto& entry : fs::directory_iterator(folder)) outcome.files.push_back(entry.path());
  return outcome;
}

const cadre::crash::Thread* named(const cadre::crash::Report& report, const std::string& name) {
  for (const auto& thread : report.threads) {
    if (thread.name == name) return &thread;
  }
  return nullptr;
}

std::set<std::string> modules_of(const cadre::crash::Report& report, const cadre::crash::Thread& thread) {
  std::set<std::string> names;
  for (const auto& frame : thread.frames) {
    if (frame.module >= 0) names.insert(fs::path(report.modules[static_cast<std::size_t>(frame.module)].name).filename());
  }
  return names;
}

TEST(CrashCapture, EveryThreadIsReportedAndASecondFaultKeepsTheFirstSignal) {
  const std::string program = fs::canonical("/proc/self/exe").filename();
  const struct {
    const char* what;
    Crash crash;
    int signal;
  } cases[] = {
      {"a fault on the main thread", Crash::fault, SIGSEGV},
      {"an abort, then a fault on another thread while the report is written", Crash::abort_then_second_fault, SIGABRT},
  };
  for (const auto& c : cases) {
    const fs::path folder = fs::temp_directory_path() / ("cadre-crash-threads-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const ThreadsOutcome outcome = run_threads_child(folder, c.crash);
    // Without ptrace no thread is kept from answering: neither the bounded
    // wait nor a fault during it would be tested.
    if (!outcome.stuck_traced) GTEST_SKIP() << "this system refuses ptrace: no thread that never answers";
    EXPECT_EQ(outcome.signal, c.signal) << c.what;
    ASSERT_EQ(outcome.files.size(), 1u) << c.what;
    EXPECT_EQ(outcome.files[0].extension(), ".report") << c.what;
    const std::string text = read_text(outcome.files[0]);
    cadre::Result<cadre::crash::Report> parsed = cadre::crash::parse(text);
    ASSERT_TRUE(parsed) << parsed.error().message << "\n" << text;
    const cadre::crash::Report& report = parsed.value();
    EXPECT_EQ(report.signal, c.signal) << text;

    // The crashing (main) thread first, with a frame of this program.
    ASSERT_FALSE(report.threads.empty()) << text;
    EXPECT_EQ(report.threads[0].state, "crashed") << text;
    EXPECT_EQ(report.threads[0].id, static_cast<std::uint64_t>(outcome.child)) << text;
    EXPECT_TRUE(modules_of(report, report.threads[0]).count(program)) << text;

    std::set<std::uint64_t> ids;
    for (const auto& thread : report.threads) EXPECT_TRUE(ids.insert(thread.id).second) << "listed twice: " << thread.id;

    // The helper answered from its wait: libc's sleep called from here.
    const cadre::crash::Thread* helper = named(report, "helper");
    ASSERT_TRUE(helper) << text;
    EXPECT_EQ(helper->state, "answered") << text;
    const std::set<std::string> helper_modules = modules_of(report, *helper);
    EXPECT_TRUE(helper_modules.count(program)) << text;
    EXPECT_TRUE(helper_modules.count("libc.so.6")) << text;

    const cadre::crash::Thread* masked = named(report, "masked");
    ASSERT_TRUE(masked) << text;
    EXPECT_EQ(masked->state, "blocked") << text;
    EXPECT_TRUE(masked->frames.empty()) << text;

    const cadre::crash::Thread* stuck = named(report, "stuck");
    ASSERT_TRUE(stuck) << text;
    EXPECT_EQ(stuck->state, "no-answer") << text;
    if (c.crash == Crash::abort_then_second_fault) {
      EXPECT_TRUE(named(report, "second")) << text;
    }
    fs::remove_all(folder);
  }
}

}  // namespace
#endif
