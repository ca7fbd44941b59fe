#pragma once
// The window's questions to its user: a small window owned by it, with the
// question's text and its two answers as buttons. A blocking question
// disables the owner while it is up; the other kind leaves it usable.
#include <windows.h>

#include <functional>
#include <memory>

#include "cadre/questions.hpp"
#include "handles.hpp"
#include "one_shot_timer.hpp"

namespace cadre::win32 {

class QuestionWindow {
 public:
  // `answered` gets true for the proceed answer, false for the keep answer
  // or the close box; it is called from the message loop after the click,
  // and may destroy this object. Nothing when the window cannot be made.
  static std::unique_ptr<QuestionWindow> show(HWND owner, const Question& question, bool blocking,
                                              std::function<void(bool proceed)> answered);
  ~QuestionWindow();
  QuestionWindow(const QuestionWindow&) = delete;
  QuestionWindow& operator=(const QuestionWindow&) = delete;

 private:
  QuestionWindow(HWND owner, bool blocking, std::function<void(bool)> answered);
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void answer(bool proceed);
  void release_owner();

  HWND owner_;
  bool blocking_;
  bool owner_disabled_ = false;
  std::function<void(bool)> answered_;
  UniqueWindow window_;
  OneShotTimer later_;
};

}  // namespace cadre::win32
