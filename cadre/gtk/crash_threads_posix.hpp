#pragma once
// The stacks of the threads other than the crashing one, gathered from the
// fatal-signal handler: each thread is sent a signal of its own, whose
// handler walks its stack into a slot set aside at install time. All of it
// async-signal-safe, nothing allocated, the wait bounded.
#include <cstddef>
#include <cstdint>

namespace cadre::crash_threads {

inline constexpr int max_frames = 128;

// The interrupted instruction's address in a signal handler's context; 0
// where unknown.
std::uintptr_t program_counter(void* context);

// Chooses a real-time signal nobody handles and installs the stack
// handler on it; false when none is free (the report then lists the other
// threads without their stacks).
bool install();

// Asks every thread but `self` (a thread id) for its stack and waits until
// they all answered or `wait_ms` passed. Once per process.
void gather(long self, int wait_ms);

struct Stack {
  long id = 0;
  // "answered", "no-answer" (did not answer in time), "blocked" (blocks the
  // signal), "fault" (faulted while walking its stack), "not-asked" (past
  // the slots, started meanwhile, or the signal was taken over).
  const char* state = "";
  std::uintptr_t pc = 0;  // where it was interrupted; 0 when unknown
  void* const* frames = nullptr;
  int count = 0;
};
// After gather(): every thread but `self`, in the order the system lists
// them.
void for_each(long self, void (*visit)(const Stack&, void*), void* data);

// A thread that faults while walking its own stack for the report: its
// slot says so rather than "no-answer".
void note_fault(long thread);

// The thread's name (/proc/self/task/<id>/comm), printable characters
// only, into `out` (NUL-terminated; empty when unreadable).
void read_name(long thread, char* out, std::size_t room);

}  // namespace cadre::crash_threads
