#pragma once
// The scenario file that scripts the stand-in runtime, named by the
// environment variable OURDIN_STANDIN_RUNTIME_SCENARIO (only this module
// reads it). One step per line, `#` starts a comment:
//
//   environment-fails HRESULT [N]  creating the environment completes with this error
//                                  (the first N times, then it works; always without N)
//   controller-fails HRESULT [N]   the same for creating the controller
//   controller-never-completes     creating the controller never completes
//   download-state-silent          a download's StateChanged is never raised (its state
//                                  still changes: get_State tells)
//   cancel-ignored                 a navigation the program cancels loads all the same
//   logoff-kills-browser           the browser process is killed once the window has
//                                  answered WM_QUERYENDSESSION, whatever its answer
//   link-downloads-navigate        a download starts as a link's navigation does: the
//                                  navigation first, failed, then DownloadStarting
//   runtime-removed                an update removes this runtime once the first
//                                  environment creation has completed: its per-user
//                                  registration goes (a later search finds none)
//   close-during-creation          the window is asked to close (WM_CLOSE, as another
//                                  program may) while its controller is being created
//   lacks INTERFACE                the runtime's objects do not answer for this interface
//                                  (ICoreWebView2_4, ICoreWebView2Controller2 or 3,
//                                  ICoreWebView2Settings2), as an older runtime's
//   window                         records the window, its client area and the web view's bounds
//                                  (while it has no web view: the window and the notice it shows)
//   resize WIDTH HEIGHT            resizes the window's client area (device pixels)
//   move DX DY                     moves the window
//   minimize / restore             the user minimises the window / restores it
//   dpi-changed DPI L T R B        the window is told its monitor's DPI changed, with
//                                  the rectangle Windows suggests for it
//   fullscreen on|off              an element of the page enters / leaves fullscreen
//   request CONTEXT URI            the page asks for a resource (CONTEXT: document, image, fetch...)
//   navigate [user] URI            the page navigates its top-level document
//   leave URI                      the page goes to URI by a link of its own: its
//                                  `beforeunload` (see `page`) is asked first
//   new-window user|script URI     the page asks for a new window
//   download ID URI PROPOSED       a download starts (PROPOSED: a full path or a name in
//                                  {downloads}) and completes at once
//   download-held ID URI PROPOSED  the same, left in progress
//   finish ID completed|interrupted  ends a held download
//   message-json JSON              the page posts a message (an object, as JSON)
//   message-string "TEXT"          the page posts a string (a JSON string literal,
//                                  so that it can hold line breaks)
//   dialog KIND MESSAGE[ | DEFAULT]  the page opens an alert, confirm or prompt (KIND) with
//                                  MESSAGE (and, for a prompt, DEFAULT as its text);
//                                  `script-dialog` records the answer once given
//   process-failed KIND            a process fails (render-exited, browser-exited); after
//                                  browser-exited the next step waits for the first
//                                  navigation of a web view created afterwards
//   state                          records whether the window is minimised and in front
//   wait-file PATH                 waits, the program's messages flowing, until PATH exists
//   page beforeunload none|ask|hang  what the page does when the program navigates it
//                                  away (its `beforeunload`: nothing, asks to stay, never
//                                  returns)
//   page busy|idle                 the page's main thread is busy (scripts wait) or idle
//   page drop-scripts              the scripts waiting in the page never complete (a page
//                                  that went may take them along)
//   sleep MS                       lets MS milliseconds pass
//   questions                      records the program's question windows and their texts
//   question-details               records each question's window class, DPI, default
//                                  button and controls (class, text, id, focus, font, the
//                                  room its text needs in its font against its client area)
//   system-colours contrast|restore  sets the system colours a high-contrast theme would
//                                  (black background, yellow text) / puts back those it replaced
//   question-dpi DPI               each question is told its monitor's DPI changed
//   answer LABEL                   clicks the answer LABEL (its text without the access-key
//                                  mark) on the program's question
//   close                          the user closes the window (the scenario goes on)
//   query-end-session              Windows asks whether the session may end (a log-off):
//                                  records the answer and the reason the session is held
//                                  up with
//   end-session yes|no             Windows ends the session (the process then ends, with
//                                  status 90, as soon as the window has answered), or tells
//                                  the window it goes on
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
  bool close_during_creation = false;
  // Feedback reports #1304, #2180, #4435, #4874, #5638: the end of a
  // download is not always reported.
  bool download_state_silent = false;
  // Feedback reports #3321, #4660: cancelling a navigation from
  // NavigationStarting does not always keep the page.
  bool cancel_ignored = false;
  // Feedback reports #3700 and #3620: at a log-off the runtime's browser
  // processes are ended even when the program holds the log-off up, while
  // its user is still deciding.
  bool logoff_kills_browser = false;
  // Feedback reports #4417 and #5172: a link to a file raises
  // NavigationStarting, then a failed NavigationCompleted (with the status a
  // network failure has), and only then DownloadStarting.
  bool link_downloads_navigate = false;
  // The runtime's reference (CreateCoreWebView2Controller, remarks): an
  // update may remove the version a program found at start.
  bool runtime_removed = false;
  std::vector<IID> withheld;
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
