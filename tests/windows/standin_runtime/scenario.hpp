#pragma once
// The scenario file that scripts the stand-in runtime, named by the
// environment variable OURDIN_STANDIN_RUNTIME_SCENARIO (only this module
// reads it). One step per line, `#` starts a comment:
//
//   environment-fails HRESULT [N]  creating the environment completes with this error
//                                  (the first N times, then it works; always without N)
//   controller-fails HRESULT [N]   the same for creating the controller
//   controller-never-completes     creating the controller never completes
//   window                         records the window, its client area and the web view's bounds
//   resize WIDTH HEIGHT            resizes the window's client area (device pixels)
//   move DX DY                     moves the window
//   request CONTEXT URI            the page asks for a resource (CONTEXT: document, image, fetch...)
//   navigate [user] URI            the page navigates its top-level document
//   new-window user|script URI     the page asks for a new window
//   download ID URI PROPOSED       a download starts (PROPOSED: a full path or a name in
//                                  {downloads}) and completes at once
//   download-held ID URI PROPOSED  the same, left in progress
//   finish ID completed|interrupted  ends a held download
//   message-json JSON              the page posts a message (an object, as JSON)
//   message-string "TEXT"          the page posts a string (a JSON string literal,
//                                  so that it can hold line breaks)
//   process-failed KIND            a process fails (render-exited, browser-exited); after
//                                  browser-exited the next step waits for the first
//                                  navigation of a web view created afterwards
//   minimize                       minimises the window
//   state                          records whether the window is minimised and in front
//   wait-file PATH                 waits, the program's messages flowing, until PATH exists
//   page beforeunload none|ask|hang  what the page does when the program navigates it
//                                  away (its `beforeunload`: nothing, asks to stay, never
//                                  returns)
//   page busy|idle                 the page's main thread is busy (scripts wait) or idle
//   sleep MS                       lets MS milliseconds pass
//   questions                      records the program's question windows and their texts
//   answer LABEL                   clicks the answer LABEL on the program's question
//   close                          the user closes the window (the scenario goes on)
//
// The steps from `window` on run in order once the program's first
// navigation is over. In URIs, {origin} stands for the origin of that first
// navigation and {downloads} for the Downloads folder. What happens is
// appended, one JSON object per line, to the record file: the scenario's path
// followed by ".record".
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace standin {

struct Step {
  std::string verb;
  // The rest of the line, leading spaces removed.
  std::string text;
  int line = 0;
};

// A creation that fails `times` times (every time when negative), then works.
struct CreationFailure {
  HRESULT hresult = E_FAIL;
  int times = -1;
};

struct Scenario {
  std::wstring record_path;
  std::optional<CreationFailure> environment_failure;
  std::optional<CreationFailure> controller_failure;
  bool controller_never_completes = false;
  std::vector<Step> steps;
};

// Read once, on first use; an absent or unreadable file is an empty scenario.
const Scenario& scenario();

// The error the next creation completes with, counting it; nothing when it
// works.
std::optional<HRESULT> next_failure(const std::optional<CreationFailure>& failure, int& failed_so_far);

// The first word of `text` and the rest after it (leading spaces removed).
std::pair<std::string, std::string> first_word(const std::string& text);

// The text a JSON string literal stands for; nothing when `literal` is not one.
std::optional<std::string> json_string_value(std::string_view literal);

}  // namespace standin
