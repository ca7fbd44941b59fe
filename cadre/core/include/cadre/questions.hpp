#pragma once
// The questions a window may have to put to its user, in the user's
// language: each has its text and two answers, the first of which keeps
// things as they are.
#include <string>

namespace cadre {

struct Question {
  std::string message;
  std::string keep;     // e.g. stay on the page, go on waiting
  std::string proceed;  // e.g. leave anyway, reload
};

struct WindowQuestions {
  // The page asks not to be left (its `beforeunload`) while the window closes.
  Question leave_page{"Leave? Changes you have not saved will be lost.", "Stay", "Leave"};
  // The page asks not to be left (its `beforeunload`) while something
  // navigates the window away: a link, a script, a file dropped on it.
  Question leave_page_for_another{"Leave this page? Changes you have not saved will be lost.", "Stay", "Leave"};
  // The window closes while one of its downloads is still running.
  Question download_running{"A download is still running.", "Wait", "Leave"};
  // The page has stopped answering for a while.
  Question page_unresponsive{"The page is not responding.", "Wait", "Reload"};
  // Shown by the system, among other programs' reasons, while one of the
  // closing questions holds up the end of the user's session: short.
  std::string session_end_blocked{"Unsaved changes or a running download would be lost."};
  // Told (with the technical cause after it) when the web view cannot be
  // created or created again, before the program ends.
  std::string web_view_failed{"The window cannot be shown: its web view did not start."};
  std::string failure_title{"Error"};
  // Shown in the window, where its page was, when the web view's browser
  // processes ended while the user's session was ending: the page comes back
  // only if the session goes on.
  std::string page_lost_at_session_end{
      "The web view stopped while the session was ending: the page must be reloaded. "
      "It will be if the session goes on."};
  // The answers to a page's prompt(), where the backend draws it itself.
  std::string prompt_accept{"OK"};
  std::string prompt_cancel{"Cancel"};
};

}  // namespace cadre
