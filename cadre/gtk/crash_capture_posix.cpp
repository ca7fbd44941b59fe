// The fatal-signal handler. Everything the handler needs (the report's
// folder, the module table with build ids, an alternate stack, the other
// threads' slots) is prepared at install time; in the handler only
// async-signal-safe calls are made (open, write, rename, sigaction,
// clock_gettime, backtrace once its unwinder is loaded) and nothing is
// allocated.
#include "cadre/crash_capture.hpp"

#include <dlfcn.h>
#include <glib.h>
#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <system_error>
#include <tuple>
#include <utility>

#include "cadre/crash_report.hpp"
#include "crash_threads_posix.hpp"

namespace cadre {
namespace {

// SIGTRAP too: GLib ends a fatal error (g_error) with a breakpoint.
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr std::size_t max_modules = 768;
constexpr std::size_t module_text_size = 96 * 1024;
constexpr int max_frames = crash_threads::max_frames;
// How long the crashing thread waits for the others' stacks, in all.
constexpr int thread_wait_ms = 1000;

struct Range {
  std::uintptr_t start;
  std::uintptr_t end;
  std::uintptr_t bias;
};

// One module table; two of them, so that a refresh never changes the one
// a handler may be reading.
struct ModuleTable {
  std::array<Range, max_modules> ranges;
  std::size_t count = 0;
  std::array<char, module_text_size> text;  // the "module ..." lines
  std::size_t text_size = 0;
};

ModuleTable tables[2];
std::atomic<ModuleTable*> current_table{nullptr};
std::mutex refresh_lock;

char folder[4096];
char head[512];  // "version ...\nsendable ...\n"
std::size_t head_size = 0;
std::string home_folder;  // read at refresh time only, never in the handler
std::string version_text;
bool reports_sendable = false;

struct sigaction previous[NSIG];
std::atomic<bool> installed{false};
std::atomic<bool> writing{false};
// The thread writing the report and the signal it is writing it for: a
// fault while the report is written still ends the process with that one.
std::atomic<long> writer{0};
std::atomic<int> original_signal{0};
// The report being written, renamed to its final name when the process ends
// before the writing does.
char final_path[4352];
char partial_path[4352];
std::atomic<bool> report_open{false};
std::atomic<bool> terminating{false};
std::terminate_handler previous_terminate = nullptr;
// The report is written on it after a stack overflow, other threads' stacks
// and all: room for its buffers with a margin.
alignas(16) unsigned char alternate_stack[128 * 1024];

// The last fault passed on to an earlier handler that neither moved the
// program on nor gave up: if it comes straight back, it is a crash.
std::atomic<std::uintptr_t> passed_on_pc{0};
std::atomic<std::uintptr_t> passed_on_address{0};

// --- async-signal-safe formatting into a fixed buffer -----------------------

struct Out {
  char buffer[8192];
  std::size_t size = 0;
  int fd = -1;

  void flush() {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd, buffer + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    size = 0;
  }
  void put(const char* text, std::size_t length) {
    while (length) {
      if (size == sizeof buffer) flush();
      const std::size_t room = sizeof buffer - size;
      const std::size_t part = length < room ? length : room;
      std::memcpy(buffer + size, text, part);
      size += part;
      text += part;
      length -= part;
    }
  }
  void put(const char* text) { put(text, std::strlen(text)); }
  // Before a line: what is on disk ends with a whole line, should the
  // process end before the last flush.
  void line() {
    if (sizeof buffer - size < 512) flush();
  }
  void number(std::uint64_t value, unsigned base) {
    char digits[24];
    std::size_t n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value);
    while (n) put(&digits[--n], 1);
  }
};

// "<folder>/<name>" into `path`; false when it does not fit.
bool join(char* path, std::size_t room, const char* name) {
  const std::size_t a = std::strlen(folder);
  const std::size_t b = std::strlen(name);
  if (a + 1 + b + 1 > room) return false;
  std::memcpy(path, folder, a);
  path[a] = '/';
  std::memcpy(path + a + 1, name, b + 1);
  return true;
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    case SIGTRAP: return "SIGTRAP";
    default: return "signal";
  }
}

using crash_threads::program_counter;

long own_id() { return static_cast<long>(::syscall(SYS_gettid)); }

const ModuleTable* frames_table = nullptr;

// "frame <module> <offset>" lines: the interrupted instruction first, then
// the walk past the signal handler's own frames (from `frames[0]`, taken
// inside the handler).
void put_frames(Out& out, std::uintptr_t pc, void* const* frames, int count) {
  int first = 0;
  for (int i = 0; i < count; ++i) {
    if (pc && reinterpret_cast<std::uintptr_t>(frames[i]) == pc) {
      first = i + 1;
      break;
    }
  }
  const ModuleTable* table = frames_table;
  for (int i = first - 1; i < count; ++i) {
    const std::uintptr_t address = i < first ? pc : reinterpret_cast<std::uintptr_t>(frames[i]);
    if (!address) continue;
    out.line();
    out.put("frame ");
    bool found = false;
    if (table) {
      for (std::size_t m = 0; m < table->count; ++m) {
        if (address >= table->ranges[m].start && address < table->ranges[m].end) {
          out.number(m, 10);
          out.put(" ");
          out.number(address - table->ranges[m].bias, 16);
          found = true;
          break;
        }
      }
    }
    if (!found) {
      out.put("- ");
      out.number(address, 16);
    }
    out.put("\n");
  }
}

void put_thread(Out& out, long id, const char* state) {
  out.line();
  out.put("thread ");
  out.number(static_cast<std::uint64_t>(id), 10);
  char name[64];
  crash_threads::read_name(id, name, sizeof name);
  if (*name) {
    out.put("\nname ");
    out.put(name);
  }
  out.put("\nstate ");
  out.put(state);
  out.put("\n");
}

void write_report(int sig, void* context) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  Out name;
  name.number(static_cast<std::uint64_t>(now.tv_sec), 10);
  name.put("-");
  name.number(static_cast<std::uint64_t>(::getpid()), 10);
  name.put(".report");
  name.buffer[name.size] = '\0';
  if (!join(final_path, sizeof final_path, name.buffer)) return;
  name.put(".partial");
  name.buffer[name.size] = '\0';
  if (!join(partial_path, sizeof partial_path, name.buffer)) return;

  Out out;
  out.fd = ::open(partial_path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out.fd < 0) return;
  report_open = true;
  out.put(crash::report_magic.data(), crash::report_magic.size());
  out.put(terminating.load() ? "\nkind terminate\nsignal " : "\nkind signal\nsignal ");
  out.number(static_cast<std::uint64_t>(sig), 10);
  out.put("\nreason ");
  out.put(signal_name(sig));
  out.put("\ntime ");
  out.number(static_cast<std::uint64_t>(now.tv_sec), 10);
  out.put("\n");
  out.put(head, head_size);
  frames_table = current_table.load(std::memory_order_acquire);
  if (frames_table) out.put(frames_table->text.data(), frames_table->text_size);

  // The crashing thread first, written out before the others are asked:
  // whatever happens while they are, its stack is on disk.
  const long self = own_id();
  put_thread(out, self, "crashed");
  void* frames[max_frames];
  const int count = ::backtrace(frames, max_frames);
  put_frames(out, program_counter(context), frames, count);
  out.flush();

  crash_threads::gather(self, thread_wait_ms);
  crash_threads::for_each(
      self,
      [](const crash_threads::Stack& stack, void* data) {
        Out& o = *static_cast<Out*>(data);
        put_thread(o, stack.id, stack.state);
        if (stack.count > 0) put_frames(o, stack.pc, stack.frames, stack.count);
      },
      &out);
  out.flush();
  ::fsync(out.fd);
  ::close(out.fd);
  if (report_open.exchange(false)) ::rename(partial_path, final_path);
}

bool is_handler(const struct sigaction& action) {
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

void call(const struct sigaction& action, int sig, siginfo_t* info, void* context) {
  if (action.sa_flags & SA_SIGINFO) action.sa_sigaction(sig, info, context);
  else action.sa_handler(sig);
}

void on_fatal(int sig, siginfo_t* info, void* context);

bool still_ours(int sig) {
  struct sigaction now {};
  if (::sigaction(sig, nullptr, &now) != 0) return false;
  return (now.sa_flags & SA_SIGINFO) && now.sa_sigaction == on_fatal;
}

// From a fault that came while the report was being written: the process
// ends now, with the signal the report is about.
[[noreturn]] void die_now() {
  // What was written of the report is kept: the crashing thread's stack at
  // least.
  if (report_open.exchange(false)) ::rename(partial_path, final_path);
  const int sig = original_signal.load();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  sigset_t only{};
  ::sigemptyset(&only);
  ::sigaddset(&only, sig);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// Another thread is writing the report: this one waits for that to end the
// process, and ends it itself if that never comes.
[[noreturn]] void wait_for_writer() {
  crash_threads::note_fault(own_id());
  for (int i = 0; i < 100; ++i) {
    const timespec pause{0, 100 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  die_now();
}

void die(int sig) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(sig, &fallback, nullptr);
  // Pending until this handler returns (the signal is blocked meanwhile); a
  // fault also comes back by itself when its instruction runs again.
  ::raise(sig);
}

void on_fatal(int sig, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  const struct sigaction& earlier = previous[sig];
  const bool fault = info && info->si_code > 0 && sig != SIGABRT;
  if (fault && is_handler(earlier)) {
    // The web engine turns some faults into its own work (its handler moves
    // the program on); let it try first.
    const std::uintptr_t pc = program_counter(context);
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    const bool came_back = pc && passed_on_pc.load() == pc && passed_on_address.load() == address;
    if (!came_back) {
      call(earlier, sig, info, context);
      if (program_counter(context) != pc) {
        passed_on_pc = 0;
        errno = saved_errno;
        return;  // handled: the program goes on elsewhere
      }
      if (still_ours(sig)) {
        // Perhaps handled in place (a page made accessible): try once more.
        passed_on_pc = pc;
        passed_on_address = address;
        errno = saved_errno;
        return;
      }
      // It gave up and put another disposition in place: a crash.
    }
  } else if (!fault && sig != SIGABRT && is_handler(earlier)) {
    // Sent from elsewhere: whatever the earlier handler did with it.
    call(earlier, sig, info, context);
    errno = saved_errno;
    return;
  }
  if (writing.exchange(true)) {
    // One report per process.
    if (writer.load() == own_id()) die_now();
    wait_for_writer();
  }
  original_signal = sig;
  writer = own_id();
  write_report(sig, context);
  if (sig == SIGABRT && is_handler(earlier)) call(earlier, sig, info, context);
  die(sig);
  errno = saved_errno;
}

[[noreturn]] void on_terminate() {
  terminating = true;
  if (previous_terminate) previous_terminate();
  std::abort();
}

// --- the module table, built outside the handler ----------------------------

std::string build_id_of(const dl_phdr_info* info) {
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
    const unsigned char* end = at + header.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const unsigned char* name = at + sizeof note;
      const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
      const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
      if (next > end) break;
      if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        std::string id;
        for (ElfW(Word) k = 0; k < note.n_descsz; ++k) {
          id += "0123456789abcdef"[desc[k] >> 4];
          id += "0123456789abcdef"[desc[k] & 15];
        }
        return id;
      }
      at = next;
    }
  }
  return {};
}

std::string program_path() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("program");
}

void fill(ModuleTable& table) {
  table.count = 0;
  table.text_size = 0;
  struct Walk {
    ModuleTable* table;
    std::string program;
  } walk{&table, program_path()};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) -> int {
        auto& w = *static_cast<Walk*>(data);
        ModuleTable& t = *w.table;
        if (t.count == max_modules) return 1;
        std::uintptr_t low = UINTPTR_MAX, high = 0;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& header = info->dlpi_phdr[i];
          if (header.p_type != PT_LOAD) continue;
          low = std::min<std::uintptr_t>(low, info->dlpi_addr + header.p_vaddr);
          high = std::max<std::uintptr_t>(high, info->dlpi_addr + header.p_vaddr + header.p_memsz);
        }
        if (low >= high) return 0;
        std::string name = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : w.program;
        const std::string id = build_id_of(info);
        std::string line = "module " + (id.empty() ? std::string("-") : id) + " " +
                           crash::scrub_home(name, home_folder) + "\n";
        std::replace(line.begin(), line.end() - 1, '\n', ' ');
        if (t.text_size + line.size() > t.text.size()) return 1;
        std::memcpy(t.text.data() + t.text_size, line.data(), line.size());
        t.text_size += line.size();
        t.ranges[t.count++] = Range{low, high, info->dlpi_addr};
        return 0;
      },
      &walk);
}

std::string text_line(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

// The loader's counts of libraries loaded and unloaded so far.
std::pair<unsigned long long, unsigned long long> library_counts() {
  std::pair<unsigned long long, unsigned long long> counts{0, 0};
  ::dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t size, void* data) -> int {
        if (size >= offsetof(dl_phdr_info, dlpi_subs) + sizeof info->dlpi_subs) {
          *static_cast<std::pair<unsigned long long, unsigned long long>*>(data) = {info->dlpi_adds,
                                                                                    info->dlpi_subs};
        }
        return 1;  // every entry carries the same counts
      },
      &counts);
  return counts;
}

void refresh_table() {
  std::lock_guard<std::mutex> hold(refresh_lock);
  ModuleTable* in_use = current_table.load();
  ModuleTable* next = in_use == &tables[0] ? &tables[1] : &tables[0];
  fill(*next);
  current_table.store(next, std::memory_order_release);
}

// Libraries the engine and GTK load once the page runs (media, input
// methods, GIO modules) must be in the table too. Rather than on a timer,
// which would wake an idle program, the table is read again when the main
// loop is about to sleep and the loader's counts have moved since: a loop
// that was woken anyway, at the lowest priority, and never for this alone.
struct LibraryWatch {
  GSource source;
  unsigned long long adds;
  unsigned long long subs;
};

gboolean libraries_changed(GSource* source, gint* timeout) {
  *timeout = -1;
  auto* watch = reinterpret_cast<LibraryWatch*>(source);
  const auto [adds, subs] = library_counts();
  return adds != watch->adds || subs != watch->subs;
}

gboolean reread_libraries(GSource* source, GSourceFunc, gpointer) {
  auto* watch = reinterpret_cast<LibraryWatch*>(source);
  // Counted before reading, so that a library loaded during the read is
  // read at the next turn.
  std::tie(watch->adds, watch->subs) = library_counts();
  refresh_table();
  return G_SOURCE_CONTINUE;
}

GSourceFuncs library_watch_funcs = {libraries_changed, nullptr, reread_libraries, nullptr, nullptr, nullptr};

void watch_library_loads() {
  GSource* source = g_source_new(&library_watch_funcs, sizeof(LibraryWatch));
  auto* watch = reinterpret_cast<LibraryWatch*>(source);
  std::tie(watch->adds, watch->subs) = library_counts();
  g_source_set_priority(source, G_PRIORITY_LOW);
  g_source_set_name(source, "cadre crash module table");
  g_source_attach(source, nullptr);
  g_source_unref(source);  // the main context holds it for the life of the process
}

}  // namespace

void refresh_crash_modules() { refresh_table(); }

Result<void> install_crash_capture(const CrashCapture& capture) {
  if (installed.exchange(true)) return {};
  std::error_code error;
  std::filesystem::create_directories(capture.folder, error);
  if (error) {
    installed = false;
    return Error{"crash reports: cannot make " + capture.folder.string() + ": " + error.message()};
  }
  const std::string path = capture.folder.string();
  if (path.size() + 64 > sizeof folder) {
    installed = false;
    return Error{"crash reports: folder path too long"};
  }
  std::memcpy(folder, path.c_str(), path.size() + 1);
  home_folder = capture.home;
  version_text = text_line(capture.version);
  reports_sendable = capture.sendable;
  const std::string fixed = "version " + version_text + "\nsendable " + (capture.sendable ? "1" : "0") + "\n";
  head_size = std::min(fixed.size(), sizeof head);
  std::memcpy(head, fixed.data(), head_size);
  refresh_crash_modules();

  // backtrace() loads its unwinder on first use, which may allocate: done
  // now rather than in the handler.
  void* warm[4];
  (void)::backtrace(warm, 4);

  // Without a free signal the other threads are listed without stacks.
  (void)crash_threads::install();

  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof alternate_stack;
  if (::sigaltstack(&stack, nullptr) != 0) {
    return Error{std::string("crash reports: sigaltstack: ") + std::strerror(errno)};
  }
  for (int sig : fatal_signals) {
    struct sigaction action {};
    action.sa_sigaction = on_fatal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    ::sigaction(sig, &action, &previous[sig]);
  }
  previous_terminate = std::set_terminate(on_terminate);
  watch_library_loads();
  return {};
}

void record_web_process_end(std::string_view reason, std::string_view page_address,
                            const std::filesystem::path&) {
  if (!installed.load()) return;
  crash::Report report;
  report.kind = "web-process";
  report.reason = std::string(reason);
  report.origin = crash::scrub_address(page_address);
  report.version = version_text;
  report.time = static_cast<std::int64_t>(::time(nullptr));
  report.sendable = reports_sendable;
  const std::string name = std::to_string(report.time) + "-" + std::to_string(::getpid()) + "-web.report";
  const std::filesystem::path target = std::filesystem::path(folder) / name;
  const std::filesystem::path partial = target.string() + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << crash::serialise(report);
    if (!file) return;
  }
  std::error_code ignored;
  std::filesystem::rename(partial, target, ignored);
}

// The handler writes the report in the process itself.
void run_crash_watcher_if_asked() {}
// The engine sends no reports of its own.
void keep_engine_crash_reports(bool) {}

}  // namespace cadre
