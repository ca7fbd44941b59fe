#pragma once
// The window's questions to its user: a modeless dialog owned by the window,
// with the question's text and its two answers as buttons. The keep answer
// is the cancel button (Escape, the close box) and the default one, and has
// the focus; each answer has an access key. The dialog is laid out from its
// measured text in the system's message font at its DPI, again when the DPI
// changes. A blocking question disables the owner while it is up; the other
// kind leaves it usable.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "cadre/questions.hpp"
#include "handles.hpp"
#include "one_shot_timer.hpp"

namespace cadre::win32 {

// The system's message font at `dpi`, the questions' and the window's notices'.
UniqueFont message_font(unsigned dpi);

class QuestionWindow {
 public:
  // `answered` gets true for the proceed answer, false for the keep answer
  // or the close box; it is called from the message loop after the click,
  // and may destroy this object. Nothing when the window cannot be made.
  static std::unique_ptr<QuestionWindow> show(HWND owner, const Question& question, bool blocking,
                                              std::function<void(bool proceed)> answered);
  // The same with a check box under the text (unticked at first);
  // `answered` also gets whether it was ticked.
  static std::unique_ptr<QuestionWindow> show_with_box(HWND owner, const Question& question, const std::string& box,
                                                       bool blocking,
                                                       std::function<void(bool proceed, bool ticked)> answered);
  ~QuestionWindow();
  QuestionWindow(const QuestionWindow&) = delete;
  QuestionWindow& operator=(const QuestionWindow&) = delete;

  // The keyboard's dialog handling (Tab, Enter, Escape, access keys) for the
  // questions up: every message loop of the thread hands each message here
  // first, and leaves it alone when this returns true.
  static bool dialog_message(MSG& message);

 private:
  QuestionWindow(HWND owner, bool blocking, std::function<void(bool, bool)> answered, std::wstring message);
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void answer(bool proceed);
  void release_owner();
  // Fonts, sizes and positions for `dpi`; the outer rectangle is centred
  // over the owner, or at `suggested`'s corner when the system gives one.
  void lay_out(unsigned dpi, const RECT* suggested);

  HWND owner_;
  bool blocking_;
  bool owner_disabled_ = false;
  std::function<void(bool, bool)> answered_;
  std::wstring message_;
  UniqueFont font_;
  UniqueWindow window_;
  OneShotTimer later_;
};

}  // namespace cadre::win32
