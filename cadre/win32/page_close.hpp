#pragma once
// A window's close as the user asks for it (close box, Alt+F4, the system
// menu, WM_CLOSE): a running download and the page's `beforeunload` are
// asked first, as `cadre::CloseFlow` decides. The web view's side (how the
// page is asked, how its question is answered) is the host's, through
// `Actions`.
#include <windows.h>

#include <functional>
#include <memory>

#include "cadre/close_flow.hpp"
#include "cadre/questions.hpp"
#include "one_shot_timer.hpp"
#include "question_window.hpp"

namespace cadre::win32 {

class PageClose {
 public:
  struct Actions {
    std::function<bool()> download_running;
    // Starts the page's `beforeunload`; false when it cannot be started
    // (the window then closes).
    std::function<bool()> ask_page;
    // The page's held question gets the user's answer: true leaves.
    std::function<void(bool leave)> answer_page;
    // Ends the window (called from the message loop, never from inside a
    // web view notification).
    std::function<void()> end_window;
  };

  PageClose(HWND window, WindowQuestions questions, Actions actions);

  void close_requested();
  // The page let itself be left.
  void page_allowed();
  // The page asked to stay; its question is held by the host until
  // `answer_page`.
  void page_asked_to_stay();
  bool asking_page() const { return flow_.stage() == CloseFlow::Stage::asking_page; }

 private:
  void carry_out(CloseAction action);

  HWND window_;
  WindowQuestions questions_;
  Actions actions_;
  CloseFlow flow_;
  OneShotTimer deadline_;
  OneShotTimer end_;
  std::unique_ptr<QuestionWindow> question_;
};

}  // namespace cadre::win32
