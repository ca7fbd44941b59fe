#pragma once
// A page whose render process the runtime reports unresponsive: the user is
// asked, without blocking the window, once it has stayed silent for a while
// (`cadre::UnresponsivePolicy`); the page is reloaded only on their answer.
// The runtime has no "responsive again" report: a probe script that
// completes shows that the page answers again, and the question goes. A
// probe may also never complete (the page it was sent to went): one that has
// been out for as long as the question's threshold is not waited for, and
// the user's "wait" always sends a fresh one, so a lost probe cannot keep
// the question coming back.
#include <windows.h>

#include <functional>
#include <memory>

#include "cadre/questions.hpp"
#include "cadre/unresponsive.hpp"
#include "one_shot_timer.hpp"
#include "question_window.hpp"

namespace cadre::win32 {

class BusyPage {
 public:
  struct Actions {
    // Runs a script in the page; the host calls `probe_answered` when it
    // completes.
    std::function<void()> probe;
    std::function<void()> reload;
  };

  BusyPage(HWND window, Question question, Actions actions);

  void stopped_answering();
  void probe_answered();
  // The page is gone (its process exited): nothing left to ask about.
  void page_gone();

 private:
  void carry_out(UnresponsiveAction action);
  // Sends a probe unless one is out and still recent.
  void probe(bool fresh);

  HWND window_;
  Question question_text_;
  Actions actions_;
  UnresponsivePolicy policy_;
  OneShotTimer due_;
  bool probing_ = false;
  UnresponsivePolicy::Clock::time_point probe_sent_{};
  std::unique_ptr<QuestionWindow> question_;
};

}  // namespace cadre::win32
