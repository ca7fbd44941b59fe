#pragma once
// What pages may ask of the person at the window (notifications, the
// clipboard, their position, camera, microphone): the decisions remembered
// per origin and kind, the rule that only secure origins are ever granted,
// the sentence the prompt shows, and the queue of requests waiting for an
// answer. The backends show the prompt and carry out the answers.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cadre/site_origin.hpp"

namespace cadre {

enum class PermissionKind { notifications, clipboard_read, geolocation, camera, microphone };

// By the Permissions API's names ("notifications", "clipboard-read",
// "geolocation", "camera", "microphone").
std::optional<PermissionKind> permission_kind_named(std::string_view name);

// What the prompt says, in the program's language. The sentence is the
// requesting host, a space and the phrase for what it asks.
struct PermissionTexts {
  std::string notifications;          // e.g. "wants to show notifications"
  std::string clipboard_read;
  std::string geolocation;
  std::string camera;
  std::string microphone;
  std::string camera_and_microphone;  // one request for both
  std::string allow;                  // the buttons
  std::string deny;
  std::string close = "Close";        // the close button's name for screen readers
};

// "<host> <phrase>"; `kinds` is what one request asks (camera and microphone
// together have a phrase of their own).
std::string prompt_text(const PermissionTexts& texts, const SiteOrigin& origin,
                        const std::vector<PermissionKind>& kinds);

enum class PermissionDecision { granted, denied };

// The decisions the person took, per origin and kind, kept in a small JSON
// file in the web view's profile:
//   {"version": 1, "origins": {"https://host": {"notifications": "granted"}}}
class PermissionDecisions {
 public:
  // Decisions kept in memory only.
  PermissionDecisions() = default;
  // Reads `file`; a missing, unreadable or malformed file gives no decisions
  // (and is replaced by the next decision written).
  static PermissionDecisions load(std::filesystem::path file);

  // Nothing when the file's text is not a decisions file.
  static std::optional<PermissionDecisions> parse(std::string_view json);
  std::string serialize() const;

  std::optional<PermissionDecision> find(const SiteOrigin& origin, PermissionKind kind) const;
  // Records the decision for every kind and writes the file (a temporary
  // file renamed over the old one, so a crash never leaves half a file).
  // The decision holds for this run even when the file cannot be written;
  // the error says why it was not kept.
  std::optional<std::string> remember(const SiteOrigin& origin, const std::vector<PermissionKind>& kinds,
                                      PermissionDecision decision);

  // Origins ("scheme://host[:port]") with this decision for `kind`.
  std::vector<std::string> origins_with(PermissionKind kind, PermissionDecision decision) const;

 private:
  std::filesystem::path file_;
  std::map<std::string, std::map<PermissionKind, PermissionDecision>, std::less<>> decisions_;
};

// Answers permission requests from the pages of one window: at once when the
// decisions already say, otherwise by asking the person one request at a
// time, the others waiting in order.
class PermissionBroker {
 public:
  using Ticket = std::uint64_t;  // the backend's name for one request
  // `page` counts the pages the window has shown: a request belongs to the
  // page that made it.
  struct Request {
    Ticket ticket = 0;
    SiteOrigin origin;
    std::vector<PermissionKind> kinds;
    std::uint64_t page = 0;
  };
  struct Outcome {
    Ticket ticket = 0;
    bool allowed = false;
  };

  explicit PermissionBroker(std::shared_ptr<PermissionDecisions> decisions);

  // A new request. Returns what can be answered now (this request, when the
  // decisions say or its origin is not secure); otherwise it waits in the
  // queue and, once first, is the one `asking()` returns.
  std::vector<Outcome> request(Request request);
  // The request the person is being asked about, if any.
  const Request* asking() const;
  // The person's answer to `asking()`, remembered for its origin and kinds;
  // then every waiting request the new decision settles.
  std::vector<Outcome> answer(PermissionDecision decision);
  // The prompt was closed without an answer: refused this time, and so are
  // waiting requests that ask the same of the same origin.
  std::vector<Outcome> dismiss();
  // The window now shows page `page`: requests of earlier pages are refused
  // without asking.
  std::vector<Outcome> page_changed(std::uint64_t page);
  // Why the last decision could not be written, if it could not.
  const std::optional<std::string>& write_error() const { return write_error_; }

 private:
  std::optional<bool> settled(const Request& request) const;
  void settle(std::vector<Outcome>& outcomes);

  std::shared_ptr<PermissionDecisions> decisions_;
  std::deque<Request> queue_;
  std::optional<std::string> write_error_;
};

}  // namespace cadre
