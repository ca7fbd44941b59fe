#include "prompt_dialog.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cadre/question_layout.hpp"
#include "dpi.hpp"

namespace cadre::win32 {
namespace {

constexpr int message_id = 100;
constexpr int text_id = 101;

// In dialog units: the dialog manager scales them with the system's dialog
// font at the system DPI.
constexpr short margin = 7;
constexpr short width = 260;
constexpr short button_width = 50;
constexpr short button_height = 14;

struct Answer {
  const PromptTexts* texts;
  std::optional<std::wstring> text;
};

// An in-memory dialog template in the system's dialog font (DS_SHELLFONT),
// its controls in tab order: the message, the text, accept, cancel.
class Template {
 public:
  explicit Template(const PromptTexts& texts) {
    DLGTEMPLATE dialog{};
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
    dialog.cdit = 4;
    dialog.cx = width;
    dialog.cy = static_cast<short>(8 + 2 * margin + 14 + 6 + button_height + margin);
    add(&dialog, sizeof dialog);
    add_word(0);  // no menu
    add_word(0);  // the standard dialog class
    add_text(texts.title);
    add_word(8);
    add_text(L"MS Shell Dlg");
    const int text_top = margin + 8 + 6;
    const int buttons_top = text_top + 14 + 6;
    item(L"", 0x0082, message_id, SS_LEFT | SS_NOPREFIX, margin, margin, width - 2 * margin, 8);  // static
    item(texts.default_text, 0x0081, text_id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, margin, text_top,
         width - 2 * margin, 14);  // edit
    item(texts.accept, 0x0080, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, width - margin - 2 * button_width - 4,
         buttons_top, button_width, button_height);  // button
    item(texts.cancel, 0x0080, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, width - margin - button_width, buttons_top,
         button_width, button_height);
  }
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void add(const void* data, std::size_t size) {
    const std::size_t at = words_.size();
    words_.resize(at + (size + 1) / 2);
    std::memcpy(words_.data() + at, data, size);
  }
  void add_word(WORD word) { words_.push_back(word); }
  void add_text(const std::wstring& text) {
    for (wchar_t c : text) words_.push_back(static_cast<WORD>(c));
    words_.push_back(0);
  }
  void item(const std::wstring& text, WORD atom, int id, DWORD style, int x, int y, int cx, int cy) {
    if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD boundary
    DLGITEMTEMPLATE control{};
    control.style = WS_CHILD | WS_VISIBLE | style;
    control.id = static_cast<WORD>(id);
    control.x = static_cast<short>(x);
    control.y = static_cast<short>(y);
    control.cx = static_cast<short>(cx);
    control.cy = static_cast<short>(cy);
    add(&control, sizeof control);
    add_word(0xFFFF);
    add_word(atom);
    add_text(text);
    add_word(0);  // no creation data
  }

  std::vector<WORD> words_;
};

void move_by(HWND dialog, int id, int down) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  ::SetWindowPos(control, nullptr, rect.left, rect.top + down, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The message gets the room its lines need (up to most of the screen's
// height), the controls under it move down, and the dialog is centred over
// its owner, inside the work area.
void lay_out(HWND dialog, HWND owner, const std::wstring& message) {
  HWND label = ::GetDlgItem(dialog, message_id);
  RECT room{};
  ::GetClientRect(label, &room);
  RECT needed = room;
  if (HDC dc = ::GetDC(label)) {
    HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    ::DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &needed,
                DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, previous);
    ::ReleaseDC(label, dc);
  }
  const PixelRect area = work_area(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST));
  const int most = area.height() * 2 / 3;
  const int down = static_cast<int>(std::max<LONG>(0, std::min<LONG>(needed.bottom, most) - room.bottom));
  ::SetWindowPos(label, nullptr, 0, 0, room.right, room.bottom + down, SWP_NOMOVE | SWP_NOZORDER);
  ::SetWindowTextW(label, message.c_str());
  for (int id : {text_id, IDOK, IDCANCEL}) move_by(dialog, id, down);

  RECT outer{};
  ::GetWindowRect(dialog, &outer);
  RECT over{};
  ::GetWindowRect(owner, &over);
  const PixelSize size{static_cast<int>(outer.right - outer.left), static_cast<int>(outer.bottom - outer.top) + down};
  const PixelRect at = place_question(size, from_rect(over), area);
  ::SetWindowPos(dialog, nullptr, at.left, at.top, at.width(), at.height(), SWP_NOZORDER);
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
    auto* answer = reinterpret_cast<Answer*>(lparam);
    lay_out(dialog, ::GetWindow(dialog, GW_OWNER), answer->texts->message);
    // The text at hand, selected, so that typing replaces it.
    HWND text = ::GetDlgItem(dialog, text_id);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(text), TRUE);
    ::SendMessageW(text, EM_SETSEL, 0, -1);
    return FALSE;
  }
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return FALSE;
  auto* answer = reinterpret_cast<Answer*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
  // The dialog manager sends IDCANCEL for Escape and the close box too.
  if (LOWORD(wparam) == IDOK && answer) {
    HWND text = ::GetDlgItem(dialog, text_id);
    std::wstring entered(static_cast<std::size_t>(::GetWindowTextLengthW(text)) + 1, L'\0');
    entered.resize(static_cast<std::size_t>(::GetWindowTextW(text, entered.data(), static_cast<int>(entered.size()))));
    answer->text = std::move(entered);
    ::EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    ::EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::optional<std::wstring> ask_prompt(HWND owner, const PromptTexts& texts) {
  Answer answer{&texts, std::nullopt};
  const Template layout(texts);
  const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), layout.get(), owner, procedure,
                                                   reinterpret_cast<LPARAM>(&answer));
  if (result != IDOK) return std::nullopt;
  return answer.text;
}

}  // namespace cadre::win32
