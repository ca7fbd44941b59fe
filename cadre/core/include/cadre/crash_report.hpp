#pragma once
// Crash reports: the record a crash leaves, its small text form, what is
// taken out of it before it leaves the computer, how long reports are kept,
// whether one may be sent, and the multipart body that carries it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/result.hpp"

namespace cadre::crash {

struct Module {
  std::string name;      // file path, the home folder already replaced by "~"
  std::string build_id;  // lower-case hex; empty when the module has none
};

struct Frame {
  // Index into Report::modules; -1 when no module holds the address, which
  // is then absolute.
  int module = -1;
  std::uint64_t offset = 0;
};

struct Thread {
  std::uint64_t id = 0;
  std::string name;  // as the system lists it; may be empty
  // "crashed" (the thread the report is about, first), "answered" (its
  // stack follows), or why it has none: "no-answer", "blocked", "fault",
  // "not-asked". Empty in reports that predate it.
  std::string state;
  std::vector<Frame> frames;
};

struct Report {
  // "signal", "terminate" (an uncaught exception), or "web-process" (the web
  // engine's process ended: `reason` is "crashed" or "memory-limit").
  std::string kind;
  int signal = 0;
  std::string reason;
  // The page shown, reduced to its origin (scrub_address); may be empty.
  std::string origin;
  std::string version;
  std::int64_t time = 0;  // seconds since 1970
  // Fixed when the report is written: a report written while sending was
  // off is never sent.
  bool sendable = false;
  std::vector<Module> modules;
  std::vector<Thread> threads;
};

// The first line of every report; the signal handler writes the same form.
inline constexpr std::string_view report_magic = "cadre-crash-report 1";

std::string serialise(const Report& report);
Result<Report> parse(std::string_view text);

// `text` with every occurrence of `home` that ends at a path separator, a
// space or the end replaced by "~". A home of "" or "/" changes nothing.
std::string scrub_home(std::string_view text, std::string_view home);
// A page address reduced to its origin ("https://host:port"), or its scheme
// alone when it has no host ("data:", "about:").
std::string scrub_address(std::string_view address);
// The report with `home` taken out of every module name and reason.
Report scrubbed(Report report, std::string_view home);
// A binary dump with every copy of `home` (UTF-8; found as UTF-16LE and as
// 8-bit text, ASCII letters in any case, as Windows compares paths)
// overwritten in place by "~" and '_' up to its length, so that the dump's
// offsets and string lengths stay right. A home shorter than 4 characters
// changes nothing: it would be a drive's root.
void blank_home(std::string& dump, std::string_view home);

// Keeping: at most this many reports, none older than this many seconds.
inline constexpr std::size_t max_reports = 5;
inline constexpr std::int64_t max_age_seconds = 30 * 24 * 60 * 60;

struct Stored {
  std::string name;
  std::int64_t time = 0;
};
// The reports to delete now, oldest first: those past the age limit, then
// the oldest of the rest beyond the count limit.
std::vector<std::string> to_delete(std::vector<Stored> reports, std::int64_t now);

// The administrator's policy value: absent, 0 off, 1 on (sent without
// asking). Unknown values count as absent.
enum class Policy { unset, off, on };
Policy policy_from_value(std::optional<unsigned long> value);

// The user's answer, when the box to remember it was ticked.
enum class Choice { unasked, always, never };

struct Settings {
  Policy policy = Policy::unset;
  bool address_set = false;  // the compiled-in address is not empty
  Choice remembered = Choice::unasked;
};

// Whether a report written now may ever be sent (stored in it).
bool may_send(const Settings& settings);

// The remembered choice and the uploads made, kept between starts.
struct State {
  Choice remembered = Choice::unasked;
  std::int64_t asked = 0;  // when the question was last shown
  std::string uploaded_version;
  std::int64_t uploaded = 0;  // when a report of that version was last sent
};
std::string serialise(const State& state);
// Unknown or damaged lines are ignored: the state is a convenience.
State parse_state(std::string_view text);

enum class Step { nothing, ask, send, discard };
// What to do at a start with `sendable` reports waiting (reports that may
// not be sent are only kept for their time, never asked about). A question
// is shown at most once a day, so that a program that crashes at every
// start asks once.
Step next_step(const Settings& settings, const State& state, std::size_t sendable, std::int64_t now);
// At most one upload a day for each version.
bool upload_due(const State& state, std::string_view version, std::int64_t now);

// The form of an upload in the format crash collectors accept.
struct Upload {
  std::string product;
  std::string version;
  std::string platform;
  std::string process_type;
  std::string report_id;
  std::string file_name;
  std::string file;  // the report's bytes
};
struct Body {
  std::string content_type;  // "multipart/form-data; boundary=..."
  std::string bytes;
};
// `boundary` is lengthened until it occurs nowhere in the parts.
Body encode_multipart(const Upload& upload, std::string boundary);
// 16 random bytes as 32 lower-case hex digits.
std::string report_id(const unsigned char (&random)[16]);

}  // namespace cadre::crash
