#pragma once
// Asking the user whether to send crash reports, posting one, and the
// administrator's say in it.
#include <functional>
#include <optional>
#include <string>

#include "cadre/app.hpp"
#include "cadre/result.hpp"

namespace cadre {

struct CrashQuestion {
  std::string message;    // what happened
  std::string details;    // what a report holds and never holds
  std::string send;       // the button that sends
  std::string keep;       // the button that does not
  std::string remember;   // the box that keeps the answer
};

// Asks over the program's first window; `answered` gets the choice and
// whether the box was ticked. Closing the question answers "do not send",
// without remembering it.
void ask_crash_consent(App& app, const CrashQuestion& question, std::function<void(bool send, bool remember)> answered);

// Posts `body` to `url` through the system's proxy settings; `done` is
// called on the main loop with the outcome (an answer other than 2xx is an
// error). Plain http is refused on Windows but to this computer when
// `allow_loopback_http` (test builds).
void post_crash_report(const std::string& url, const std::string& content_type, std::string body,
                       bool allow_loopback_http, std::function<void(Result<void>)> done);

// Windows: the DWORD value "CrashReports" of SOFTWARE\Policies\<policy_name>,
// the machine's before the user's. Nothing elsewhere, or when unset.
std::optional<unsigned long> crash_policy_value(const std::string& policy_name);

}  // namespace cadre
