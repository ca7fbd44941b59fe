/*
 * Builds a small captioned window with a text and two buttons, and reports the user's choice once
 * through a callback. The window carries a pointer to its object, which the window procedure uses
 * to turn a button click or the close box into an answer. Answering frees the owner and hides the
 * window at once, while the callback runs later from a zero-delay timer. Destroying the object
 * before then cancels the callback.
 */
#include "question_window.hpp"

#include "wide.hpp"

namespace cadre::win32 {
namespace {

constexpr wchar_t question_class[] = L"cadre.question";
constexpr int keep_id = 1;
constexpr int proceed_id = 2;
constexpr int width = 460;
constexpr int height = 150;

// Made on first use and shared by all questions for the life of the process. The stock font stands
// in when the system metrics cannot be read.
HFONT message_font() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      return ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  }();
  return font;
}

// The rectangle is in the parent's client coordinates, given as edges rather than sizes. For a
// child window the menu argument carries the control's id, which comes back in WM_COMMAND.
HWND child(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, int id, RECT at) {
  HWND made = ::CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                at.right - at.left, at.bottom - at.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
  if (made) ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(message_font()), TRUE);
  return made;
}

}  // namespace

QuestionWindow::QuestionWindow(HWND owner, bool blocking, std::function<void(bool)> answered)
    : owner_(owner), blocking_(blocking), answered_(std::move(answered)) {}

QuestionWindow::~QuestionWindow() {
  release_owner();
  // Messages sent while the window is being torn down then find no object and get default
  // handling.
  if (window_) ::SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

void QuestionWindow::release_owner() {
  // Both the answer and the destructor come here; the flag lets only the first call act, and none
  // for a question that never disabled its owner.
  if (!owner_disabled_) return;
  owner_disabled_ = false;
  ::EnableWindow(owner_, TRUE);
  ::SetForegroundWindow(owner_);
}

std::unique_ptr<QuestionWindow> QuestionWindow::show(HWND owner, const Question& question, bool blocking,
                                                     std::function<void(bool proceed)> answered) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = question_class;
  // The class stays registered after the first question, so finding it there already is the normal
  // case for later ones.
  if (!::RegisterClassExW(&window_class) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;

  std::optional<std::wstring> message = to_wide(question.message);
  std::optional<std::wstring> keep = to_wide(question.keep);
  std::optional<std::wstring> proceed = to_wide(question.proceed);
  // Text that cannot be converted ends the attempt before any window exists and while the owner is
  // still enabled.
  if (!message || !keep || !proceed) return nullptr;
  wchar_t title[256] = L"";
  ::GetWindowTextW(owner, title, 256);

  // Centred over the owner.
  RECT frame{0, 0, width, height};
  ::AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU, FALSE, WS_EX_DLGMODALFRAME);
  RECT over{};
  ::GetWindowRect(owner, &over);
  // The adjusted rectangle grows outwards from the client area, so its left and top can be
  // negative; only the differences give the outer size.
  const int outer_width = frame.right - frame.left;
  const int outer_height = frame.bottom - frame.top;
  const int x = over.left + ((over.right - over.left) - outer_width) / 2;
  const int y = over.top + ((over.bottom - over.top) - outer_height) / 2;

  auto made = std::unique_ptr<QuestionWindow>(new QuestionWindow(owner, blocking, std::move(answered)));
  HWND window = ::CreateWindowExW(WS_EX_DLGMODALFRAME, question_class, title, WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y,
                                  outer_width, outer_height, owner, nullptr, ::GetModuleHandleW(nullptr), made.get());
  if (!window) return nullptr;
  made->window_.reset(window);
  child(window, L"STATIC", *message, SS_LEFT, 0, {16, 16, width - 16, height - 56});
  // With a width of 460 and a height of 150 this button spans 224 to 332 across and 106 to 136
  // down; the other starts at 340, leaving a gap of 8.
  HWND keep_button = child(window, L"BUTTON", *keep, WS_TABSTOP | BS_DEFPUSHBUTTON, keep_id,
                           {width - 236, height - 44, width - 128, height - 14});
  child(window, L"BUTTON", *proceed, WS_TABSTOP | BS_PUSHBUTTON, proceed_id,
        {width - 120, height - 44, width - 12, height - 14});
  // Disabling the owner waits until the window exists, so the failure returns above never leave it
  // locked.
  if (blocking) {
    ::EnableWindow(owner, FALSE);
    made->owner_disabled_ = true;
  }
  ::ShowWindow(window, SW_SHOW);
  // Keeping things as they are is the answer at hand.
  if (blocking) ::SetFocus(keep_button);
  return made;
}

void QuestionWindow::answer(bool proceed) {
  if (!answered_) return;
  // Only once, and after the click's own message has been handled.
  auto answered = std::move(answered_);
  // A moved-from function has no guaranteed state; setting it to null makes the test above reject
  // a second click or close.
  answered_ = nullptr;
  // The owner is enabled before the question hides, since Windows would otherwise activate some
  // other window in place of a disabled one.
  release_owner();
  ::ShowWindow(window_.get(), SW_HIDE);
  // The callback travels inside the timer's callable, which the timer moves out before running, so
  // it may destroy this object.
  later_.start(std::chrono::milliseconds(0), [answered = std::move(answered), proceed] { answered(proceed); });
}

LRESULT CALLBACK QuestionWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<QuestionWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (self && HIWORD(wparam) == BN_CLICKED && (LOWORD(wparam) == keep_id || LOWORD(wparam) == proceed_id)) {
        self->answer(LOWORD(wparam) == proceed_id);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (self) self->answer(false);
      // Default handling would destroy the window here; it is only hidden, and lives until its
      // object goes.
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace cadre::win32
