/*
 * Puts a keep-or-proceed question in a modeless dialog and reports the answer through a callback.
 * The dialog is built from an in-memory template, measured and placed by lay_out, and driven by
 * procedure, which turns a click, Escape or a close into answer. That hides the dialog and leaves
 * the callback to a zero-delay timer, so it runs from the message loop. The caller holds the
 * returned object for as long as the question is up, and its message loop must offer messages to
 * dialog_message for the keyboard to work.
 */
#include "question_window.hpp"

#include <algorithm>
#include <vector>

#include "cadre/question_layout.hpp"
#include "dialog_template.hpp"
#include "dpi.hpp"
#include "wide.hpp"

namespace cadre::win32 {
namespace {

constexpr int message_id = 100;
// Being IDCANCEL, the keep answer is also what dismissing the dialog gives.
constexpr int keep_id = IDCANCEL;
constexpr int proceed_id = 101;
constexpr int box_id = 102;
constexpr DWORD dialog_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The questions up on this (the only UI) thread, for the message loops.
std::vector<HWND>& open_dialogs() {
  static std::vector<HWND> dialogs;
  return dialogs;
}

// Looked up at run time so that the program still starts where user32 lacks the function; the
// result is null there and callers must test it.
template <class Function>
Function user32_function(const char* name) {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

// Windows 10 gives the font for any DPI; older systems give it at the
// system DPI, scaled here.
UniqueFont message_font(unsigned dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  using ForDpi = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);
  if (auto for_dpi = user32_function<ForDpi>("SystemParametersInfoForDpi");
      for_dpi && for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
  }
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    ScreenDc screen;
    const int system_dpi = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    // A height of -12 at a system DPI of 96 becomes -18 for 144; the negative sign, which means
    // character height, survives the scaling.
    metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                              system_dpi > 0 ? system_dpi : 96);
    return UniqueFont(::CreateFontIndirectW(&metrics.lfMessageFont));
  }
  // An empty owner is a valid result: lay_out then falls back to a stock font.
  return UniqueFont();
}

namespace {

// DT_CALCRECT draws nothing and only adjusts the rectangle. The width is the wrapping limit for
// DT_WORDBREAK text; single-line text widens the rectangle as needed, so 0 will do there.
PixelSize measured(HDC dc, const std::wstring& text, UINT format, int width) {
  RECT rect{0, 0, width, 0};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

std::wstring text_of(HWND window) {
  // GetWindowTextW counts the terminator in the buffer size but not in its result: "Keep" needs 5
  // characters and returns 4, and the resize drops the terminator.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void move_to(HWND control, const PixelRect& rect) {
  ::MoveWindow(control, rect.left, rect.top, rect.width(), rect.height(), TRUE);
}

}  // namespace

// The message is kept because each layout measures it again at the DPI of the moment.
QuestionWindow::QuestionWindow(HWND owner, bool blocking, std::function<void(bool, bool)> answered,
                               std::wstring message)
    : owner_(owner), blocking_(blocking), answered_(std::move(answered)), message_(std::move(message)) {}

QuestionWindow::~QuestionWindow() {
  // The owner is enabled while the dialog still exists; otherwise Windows, finding it disabled,
  // could activate another program's window when the dialog goes.
  release_owner();
  // The dialog itself goes with window_, after this body. Clearing its user data first means
  // messages sent during its destruction find no object to call.
  if (window_) {
    std::vector<HWND>& dialogs = open_dialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), window_.get()), dialogs.end());
    ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
  }
}

bool QuestionWindow::dialog_message(MSG& message) {
  // A copy: answering may destroy a question while its message is handled.
  const std::vector<HWND> dialogs = open_dialogs();
  // True means the message has been dealt with, and the loop must not translate or dispatch it
  // again. IsWindow skips copied handles whose dialog went while an earlier one was handled.
  for (HWND dialog : dialogs) {
    if (::IsWindow(dialog) && ::IsDialogMessageW(dialog, &message)) return true;
  }
  return false;
}

// Called on answering and again on destruction; the flag makes the second call do nothing, so an
// owner disabled since by something else stays so.
void QuestionWindow::release_owner() {
  if (!owner_disabled_) return;
  owner_disabled_ = false;
  ::EnableWindow(owner_, TRUE);
  ::SetForegroundWindow(owner_);
}

std::unique_ptr<QuestionWindow> QuestionWindow::show(HWND owner, const Question& question, bool blocking,
                                                     std::function<void(bool proceed)> answered) {
  return show_with_box(owner, question, {}, blocking,
                       [answered = std::move(answered)](bool proceed, bool) { answered(proceed); });
}

// Returns null, without ever calling back, when a text cannot be converted or the dialog cannot be
// made; the caller then decides for itself, as PageClose does by staying. Destroying the returned
// object takes the question down unanswered.
std::unique_ptr<QuestionWindow> QuestionWindow::show_with_box(HWND owner, const Question& question,
                                                              const std::string& box_text, bool blocking,
                                                              std::function<void(bool, bool)> answered) {
  const AnswerLabels labels = answer_labels(question.keep, question.proceed);
  std::optional<std::wstring> message = to_wide(question.message);
  std::optional<std::wstring> keep = to_wide(labels.keep);
  std::optional<std::wstring> proceed = to_wide(labels.proceed);
  // No box gives an empty string, which is distinct from the nullopt of a label that failed to
  // convert.
  std::optional<std::wstring> box = box_text.empty() ? std::wstring() : to_wide(box_label(box_text, labels));
  if (!message || !keep || !proceed || !box) return nullptr;

  auto made = std::unique_ptr<QuestionWindow>(new QuestionWindow(owner, blocking, std::move(answered), *message));
  // No font of the dialog's own: each control gets the message font at the
  // dialog's DPI, and lay_out places them. Keep first, first in tab order,
  // then the check box if there is one.
  DialogTemplate layout_template(dialog_style, text_of(owner), {}, std::nullopt);
  layout_template.add(DialogTemplate::Control::label, *message, message_id, SS_LEFT | SS_NOPREFIX, {});
  layout_template.add(DialogTemplate::Control::button, *keep, keep_id, WS_TABSTOP | BS_DEFPUSHBUTTON, {});
  layout_template.add(DialogTemplate::Control::button, *proceed, proceed_id, WS_TABSTOP | BS_PUSHBUTTON, {});
  if (!box->empty()) {
    layout_template.add(DialogTemplate::Control::button, *box, box_id, WS_TABSTOP | BS_AUTOCHECKBOX, {});
  }
  // WM_INITDIALOG arrives inside this call, before window_ is set, so procedure must use its own
  // window argument there.
  HWND window = ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr), layout_template.get(), owner, procedure,
                                             reinterpret_cast<LPARAM>(made.get()));
  if (!window) return nullptr;
  made->window_.reset(window);
  open_dialogs().push_back(window);
  // Its own layout on a DPI change, not the dialog manager's scaling.
  using DpiBehavior = BOOL(WINAPI*)(HWND, int, int);
  if (auto behavior = user32_function<DpiBehavior>("SetDialogDpiChangeBehavior")) {
    constexpr int disable_all = 1;  // DDC_DISABLE_ALL
    behavior(window, disable_all, disable_all);
  }
  made->lay_out(window_dpi(owner), nullptr);
  // Only once the dialog exists: a failure above must not leave the owner disabled with nothing to
  // answer.
  if (blocking) {
    ::EnableWindow(owner, FALSE);
    made->owner_disabled_ = true;
  }
  ::ShowWindow(window, SW_SHOW);
  // Keeping things as they are is the answer at hand, in every question.
  ::SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(window, keep_id)), TRUE);
  return made;
}

// Serves the first showing, with no suggested rectangle, and each DPI change, with the one Windows
// sends. Text is measured in the new font first, because the control and window sizes follow from
// it.
void QuestionWindow::lay_out(unsigned dpi, const RECT* suggested) {
  HWND window = window_.get();
  UniqueFont font = message_font(dpi);
  HFONT used = font ? font.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HWND message = ::GetDlgItem(window, message_id);
  HWND keep = ::GetDlgItem(window, keep_id);
  HWND proceed = ::GetDlgItem(window, proceed_id);
  HWND box = ::GetDlgItem(window, box_id);

  QuestionMeasures measures;
  measures.dpi = dpi;
  if (HDC dc = ::GetDC(window)) {
    HGDIOBJ previous = ::SelectObject(dc, used);
    measures.message = measured(dc, message_, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS, question_wrap_width(dpi));
    measures.keep = measured(dc, text_of(keep), DT_SINGLELINE, 0);
    measures.proceed = measured(dc, text_of(proceed), DT_SINGLELINE, 0);
    if (box) {
      // The label, and the square with its gap before it.
      const PixelSize label = measured(dc, text_of(box), DT_SINGLELINE, 0);
      // At 192 DPI the square and gap take 38 pixels, so a label 200 wide and 32 high measures 238
      // by 32; the height never falls below the square's own 26.
      const int square = ::MulDiv(13 + 6, static_cast<int>(dpi), 96);
      measures.check = {label.width + square, std::max(label.height, ::MulDiv(13, static_cast<int>(dpi), 96))};
    }
    ::SelectObject(dc, previous);
    ::ReleaseDC(window, dc);
  }
  const QuestionLayout layout = lay_out_question(measures);
  for (HWND control : {message, keep, proceed, box}) {
    if (control) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(used), FALSE);
  }
  if (box) move_to(box, layout.check);
  move_to(message, layout.message);
  move_to(keep, layout.keep);
  move_to(proceed, layout.proceed);
  // Done after WM_SETFONT, since this assignment deletes the font the controls used until then.
  // With the stock font in use, font_ becomes empty.
  font_ = std::move(font);

  const FrameInsets frame = frame_insets(static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi);
  const PixelSize outer = outer_size(layout.client, frame);
  PixelRect at;
  // Only the suggested corner is used, as the size comes from the fresh measurements: a corner at
  // 300, 200 with an outer size of 400 by 180 ends at 700, 380.
  if (suggested) {
    at = {suggested->left, suggested->top, suggested->left + outer.width, suggested->top + outer.height};
  } else {
    RECT over{};
    ::GetWindowRect(owner_, &over);
    at = place_question(outer, from_rect(over), work_area(::MonitorFromWindow(owner_, MONITOR_DEFAULTTONEAREST)));
  }
  ::SetWindowPos(window, nullptr, at.left, at.top, at.width(), at.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(window, nullptr, TRUE);
}

void QuestionWindow::answer(bool proceed) {
  if (!answered_) return;
  // Only once, and after the click's own message has been handled.
  auto answered = std::move(answered_);
  answered_ = nullptr;
  // Read now, while the dialog surely exists; false when the question has no box.
  const bool ticked = ::IsDlgButtonChecked(window_.get(), box_id) == BST_CHECKED;
  // Before the dialog is hidden, so that activation can return to the owner.
  release_owner();
  ::ShowWindow(window_.get(), SW_HIDE);
  // The work owns the callback, so the callback may destroy this question, as the one in
  // PageClose::ask does.
  later_.start(std::chrono::milliseconds(0),
               [answered = std::move(answered), proceed, ticked] { answered(proceed, ticked); });
}

INT_PTR CALLBACK QuestionWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(window, GWLP_USERDATA, lparam);
    ::SendMessageW(window, DM_SETDEFID, keep_id, 0);
    return TRUE;  // the focus to the first tab stop: the keep answer
  }
  // Null for messages that come before WM_INITDIALOG and after the destructor has cleared it.
  auto* self = reinterpret_cast<QuestionWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      // The dialog manager sends IDCANCEL for Escape and the close box too.
      if (self && HIWORD(wparam) == BN_CLICKED && (LOWORD(wparam) == keep_id || LOWORD(wparam) == proceed_id)) {
        self->answer(LOWORD(wparam) == proceed_id);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // Closing counts as keeping. The dialog is only hidden here; its owner object destroys it.
      if (self) self->answer(false);
      return TRUE;
    case WM_DPICHANGED:
      if (self) self->lay_out(LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      ::SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace cadre::win32
