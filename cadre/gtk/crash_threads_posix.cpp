// Only async-signal-safe calls once install() is done: open, read,
// getdents64, tgkill, sigaction, clock_gettime, nanosleep, and backtrace()
// whose unwinder the fatal handler's install has loaded already.
#include "crash_threads_posix.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace cadre::crash_threads {
namespace {

// The program runs a few dozen threads, most of them the web engine's;
// past this many, the rest are listed without their stacks.
constexpr std::size_t max_threads = 256;

// A slot goes from unused to asked, walking and answered. The other ends are asked to abandoned
// (time ran out), walking to fault, and blocked, which is set without sending a signal.
enum State : int { unused, asked, walking, answered, abandoned, blocked, fault };

// One thread's answer. `pc`, `count` and `frames` are plain fields written by the walking thread;
// its release store of `answered` publishes them, so read them only after an acquire load has
// returned that state.
struct Slot {
  std::atomic<long> id{0};
  std::atomic<int> state{unused};
  std::uintptr_t pc = 0;
  int count = 0;
  void* frames[max_frames];
};

Slot slots[max_threads];
// Slots are taken from the front and never given back: a thread that ended before it was asked
// leaves a slot with id 0.
std::atomic<std::size_t> slot_count{0};
// 0 until install() has put the handler in place.
int stack_signal = 0;
bool asked_threads = false;

long own_id() { return static_cast<long>(::syscall(SYS_gettid)); }

// Runs on the thread being asked. It finds the slot gather() filled with this thread's id, walks
// its own stack into it and marks it answered; without such a slot it does nothing.
void on_stack_request(int, siginfo_t* info, void* context) {
  // Only the fatal handler's own request; anything else sent with this
  // signal is dropped rather than ending the program.
  if (!info || info->si_code != SI_TKILL || info->si_pid != ::getpid()) return;
  // The signal can land between a failed call and the code that reads its errno, so the handler
  // must leave errno as it found it.
  const int saved_errno = errno;
  const long me = own_id();
  for (std::size_t i = 0; i < slot_count; ++i) {
    Slot& slot = slots[i];
    if (slot.id.load(std::memory_order_acquire) != me) continue;
    // gather() tries to move the same slot from asked to abandoned. Both use compare-and-exchange
    // from `asked`, so exactly one succeeds and a late thread never writes into an abandoned slot.
    int expected = asked;
    // Too late (the crashing thread gave up waiting): leave the slot alone.
    if (!slot.state.compare_exchange_strong(expected, walking)) break;
    // Taken from the signal context, because backtrace() starts inside this handler and its first
    // frames are not the interrupted code.
    slot.pc = program_counter(context);
    slot.count = ::backtrace(slot.frames, max_frames);
    slot.state.store(answered, std::memory_order_release);
    break;
  }
  errno = saved_errno;
}

// Checked again at gather time because other code may have replaced the handler since install(). A
// real-time signal back at its default action would end the process.
bool handler_still_ours() {
  struct sigaction now {};
  if (stack_signal == 0 || ::sigaction(stack_signal, nullptr, &now) != 0) return false;
  return (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_stack_request;
}

// "/proc/self/task/<id>/<leaf>" into `path`.
void task_path(char* path, std::size_t room, long id, const char* leaf) {
  static constexpr char prefix[] = "/proc/self/task/";
  char digits[24];
  std::size_t n = 0;
  // Digits come out lowest first and are then added in reverse: 4021 is stored as 1, 2, 0, 4. The
  // do-while gives 0 its one digit.
  do {
    digits[n++] = static_cast<char>('0' + id % 10);
    id /= 10;
  } while (id > 0 && n < sizeof digits);
  std::size_t at = 0;
  auto add = [&](char c) {
    // Keeps the last byte for the terminator; a path that does not fit is cut short.
    if (at + 1 < room) path[at++] = c;
  };
  for (const char* p = prefix; *p; ++p) add(*p);
  while (n) add(digits[--n]);
  if (leaf) {
    add('/');
    for (const char* p = leaf; *p; ++p) add(*p);
  }
  path[at] = '\0';
}

// Reads up to `room - 1` bytes of a small /proc file; returns the length.
std::size_t read_small(const char* path, char* out, std::size_t room) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t size = 0;
  while (size + 1 < room) {
    const ssize_t n = ::read(fd, out + size, room - 1 - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out[size] = '\0';
  return size;
}

// Whether the thread blocks the signal: it would never answer, so it is not
// waited for.
bool blocks_signal(long id, int sig) {
  char path[64];
  task_path(path, sizeof path, id, "status");
  char text[4096];
  read_small(path, text, sizeof text);
  // The leading newline ties the match to the start of a line; the 8 skipped below is the length
  // of this whole pattern.
  const char* at = std::strstr(text, "\nSigBlk:");
  if (!at) return false;
  at += 8;
  while (*at == ' ' || *at == '\t') ++at;
  unsigned long long mask = 0;
  for (; *at; ++at) {
    const char c = *at;
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) break;
    mask = (mask << 4) | static_cast<unsigned>(digit);
  }
  // Signal n is bit n - 1 of the mask: signal 64 is bit 63, so a mask of 8000000000000000 blocks
  // just that one.
  return sig >= 1 && sig <= 64 && ((mask >> (sig - 1)) & 1u);
}

// Calls `visit(id)` for each thread of the process.
template <class Visit>
void each_task(Visit visit) {
  const int fd = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  alignas(8) char buffer[4096];
  while (true) {
    // The system call is made directly since opendir() allocates memory, which a signal handler
    // must not do.
    const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (long at = 0; at < n;) {
      // struct linux_dirent64: ino (8), off (8), reclen (2), type (1), name.
      unsigned short length = 0;
      std::memcpy(&length, buffer + at + 16, sizeof length);
      const char* name = buffer + at + 19;
      long id = 0;
      // Names that are not all digits, such as "." and "..", are passed over.
      bool digits = *name != '\0';
      for (const char* p = name; *p; ++p) {
        if (*p < '0' || *p > '9') digits = false;
        else id = id * 10 + (*p - '0');
      }
      if (digits && id > 0) visit(id);
      // A zero length would never advance `at` and would loop for ever.
      if (length == 0) break;
      at += length;
    }
  }
  ::close(fd);
}

// Monotonic, so setting the system clock cannot stretch or cut the wait in gather().
long long now_ms() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

const Slot* slot_of(long id) {
  for (std::size_t i = 0; i < slot_count; ++i) {
    if (slots[i].id.load(std::memory_order_relaxed) == id) return &slots[i];
  }
  return nullptr;
}

}  // namespace

std::uintptr_t program_counter(void* context) {
  if (!context) return 0;
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
#else
  (void)uc;
  return 0;
#endif
}

bool install() {
  if (stack_signal) return true;
  // From the top: the libraries that take a real-time signal of their own
  // take the lowest free ones.
  for (int sig = SIGRTMAX; sig >= SIGRTMIN; --sig) {
    struct sigaction now {};
    if (::sigaction(sig, nullptr, &now) != 0) continue;
    // With SA_SIGINFO set the handler lives in sa_sigaction, so sa_handler is compared only
    // without that flag.
    if ((now.sa_flags & SA_SIGINFO) || now.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_sigaction = on_stack_request;
    // SA_RESTART lets many interrupted system calls resume, and SA_ONSTACK uses the thread's
    // alternate stack where it has one.
    action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    if (::sigaction(sig, &action, nullptr) != 0) continue;
    stack_signal = sig;
    return true;
  }
  return false;
}

// Fills a slot and sends a signal for each thread first, then polls, so the threads walk their
// stacks side by side and share one deadline.
void gather(long self, int wait_ms) {
  if (asked_threads) return;
  asked_threads = true;
  if (!handler_still_ours()) return;
  const pid_t process = ::getpid();
  each_task([&](long id) {
    const std::size_t taken = slot_count.load();
    if (id == self || taken == max_threads) return;
    Slot& slot = slots[taken];
    // The count, the id and then `asked` must all be stored before the signal is sent: the handler
    // may run at once and looks for its slot by them.
    slot_count.store(taken + 1);
    slot.id.store(id, std::memory_order_release);
    if (blocks_signal(id, stack_signal)) {
      slot.state.store(blocked);
      return;
    }
    slot.state.store(asked, std::memory_order_release);
    if (::syscall(SYS_tgkill, process, id, stack_signal) != 0) {
      // Ended since it was listed.
      slot.state.store(unused);
      slot.id.store(0);
    }
  });
  const long long deadline = now_ms() + wait_ms;
  while (true) {
    bool waiting = false;
    for (std::size_t i = 0; i < slot_count; ++i) {
      const int state = slots[i].state.load(std::memory_order_acquire);
      // A thread in the middle of its walk is waited for too, but no longer than the deadline.
      waiting = waiting || state == asked || state == walking;
    }
    if (!waiting || now_ms() >= deadline) break;
    const timespec pause{0, 2 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  // Only slots still at `asked` are abandoned. One still walking keeps that state, and for_each()
  // reports it as "no-answer" without touching its frames.
  for (std::size_t i = 0; i < slot_count; ++i) {
    int expected = asked;
    slots[i].state.compare_exchange_strong(expected, abandoned);
  }
}

// First the slots, then a fresh listing of the tasks for threads that have none. `frames` points
// into the static slot rather than at a copy.
void for_each(long self, void (*visit)(const Stack&, void*), void* data) {
  for (std::size_t i = 0; i < slot_count; ++i) {
    const Slot& slot = slots[i];
    Stack stack;
    stack.id = slot.id.load(std::memory_order_relaxed);
    if (stack.id == 0) continue;
    switch (slot.state.load(std::memory_order_acquire)) {
      case answered:
        stack.state = "answered";
        stack.pc = slot.pc;
        stack.frames = slot.frames;
        stack.count = slot.count;
        break;
      case blocked: stack.state = "blocked"; break;
      case fault: stack.state = "fault"; break;
      default: stack.state = "no-answer"; break;
    }
    visit(stack, data);
  }
  // Those without a slot.
  each_task([&](long id) {
    if (id == self || slot_of(id)) return;
    Stack stack;
    stack.id = id;
    stack.state = "not-asked";
    visit(stack, data);
  });
}

void note_fault(long thread) {
  for (std::size_t i = 0; i < slot_count; ++i) {
    if (slots[i].id.load(std::memory_order_relaxed) != thread) continue;
    // Only a walk in progress becomes a fault; a slot that is already answered or abandoned keeps
    // its state.
    int expected = walking;
    slots[i].state.compare_exchange_strong(expected, fault);
    return;
  }
}

void read_name(long thread, char* out, std::size_t room) {
  if (room == 0) return;
  char path[64];
  task_path(path, sizeof path, thread, "comm");
  char text[64];
  const std::size_t size = read_small(path, text, sizeof text);
  std::size_t at = 0;
  for (std::size_t i = 0; i < size && at + 1 < room; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Drops the newline that ends the file; one inside the name becomes '?', so "a\nb\n" reads
    // "a?b". Bytes from 0x80 up pass unchanged, which keeps UTF-8 names whole.
    if (c == '\n' && i + 1 == size) break;
    out[at++] = c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
  }
  out[at] = '\0';
}

}  // namespace cadre::crash_threads
