#pragma once
// A window's close as the user asks for it (close box, Alt+F4, the system
// menu, WM_CLOSE): a running download and the page's `beforeunload` are
// asked first, as `cadre::CloseFlow` decides. The web view's side (how the
// page is asked, how its question is answered) is the host's, through
// `Actions`.
//
// The end of the user's session (log-off, shutdown) goes through the same
// checks: Windows asks whether the session may end (WM_QUERYENDSESSION) and
// wants the answer at once, so the page is given its say while the question
// waits; when the user has to decide, the session is held up with a reason
// Windows shows, and the question stays up for when they come back to it.
#include <windows.h>

#include <functional>
#include <memory>

#include "cadre/close_flow.hpp"
#include "cadre/questions.hpp"
#include "one_shot_timer.hpp"
#include "question_window.hpp"

namespace cadre::win32 {

// Posted to the window when a close it was asked for ends with the window
// kept (the page or the user chose to stay), for whoever waits on that close.
UINT close_abandoned_message();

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
  ~PageClose();
  PageClose(const PageClose&) = delete;
  PageClose& operator=(const PageClose&) = delete;

  void close_requested();
  // The page let itself be left.
  void page_allowed();
  // The page asked to stay; its question is held by the host until
  // `answer_page`.
  void page_asked_to_stay();
  // A download ended; when none is left running, a question about them
  // goes and the close goes on.
  void download_ended();
  bool asking_page() const { return flow_.stage() == CloseFlow::Stage::asking_page; }

  // WM_QUERYENDSESSION: true when the session may end. Returns once the
  // page has answered (or its time is up); false, with the session held up,
  // while a question waits for the user.
  bool session_may_end();
  // WM_ENDSESSION with the session going on after all: what was decided for
  // it alone is undone.
  void session_goes_on();

 private:
  void carry_out(CloseAction action);
  void arm_deadline();
  void ask(const Question& question, std::function<void(bool)> answered);
  // The session is held up exactly while a question it raised is up.
  void release_session();
  // Tells the window, once, that the close under way ended with it kept.
  void report_if_abandoned();

  HWND window_;
  WindowQuestions questions_;
  Actions actions_;
  CloseFlow flow_;
  OneShotTimer deadline_;
  OneShotTimer end_;
  OneShotTimer downloads_done_;
  std::unique_ptr<QuestionWindow> question_;
  // While the session's end is being decided: the flow's "close" waits for
  // WM_ENDSESSION instead of ending the window.
  bool deciding_session_ = false;
  bool session_cleared_ = false;
  bool user_was_closing_ = false;
  bool session_blocked_ = false;
  bool closing_ = false;
  // Lets the nested message loop of `session_may_end` notice that this
  // object went meanwhile (the web view was created again, say).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace cadre::win32
