#include "prompt_dialog.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "cadre/question_layout.hpp"
#include "dialog_template.hpp"
#include "dpi.hpp"
#include "handles.hpp"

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
  // The DPI the dialog is laid out for, and its controls' font once a DPI
  // change has replaced the dialog manager's.
  unsigned dpi = 96;
  UniqueFont font;
};

// In the system's dialog font (DS_SHELLFONT), its controls in tab order:
// the message, the text, accept, cancel.
DialogTemplate prompt_template(const PromptTexts& texts) {
  const short text_top = margin + 8 + 6;
  const short buttons_top = text_top + 14 + 6;
  DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS, texts.title,
                        {0, 0, width, static_cast<short>(buttons_top + button_height + margin)},
                        DialogTemplate::Font{8, L"MS Shell Dlg"});
  dialog.add(DialogTemplate::Control::label, L"", message_id, SS_LEFT | SS_NOPREFIX,
             {margin, margin, width - 2 * margin, 8});
  dialog.add(DialogTemplate::Control::edit, texts.default_text, text_id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
             {margin, text_top, width - 2 * margin, 14});
  dialog.add(DialogTemplate::Control::button, texts.accept, IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON,
             {width - margin - 2 * button_width - 4, buttons_top, button_width, button_height});
  dialog.add(DialogTemplate::Control::button, texts.cancel, IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON,
             {width - margin - button_width, buttons_top, button_width, button_height});
  return dialog;
}

void move_by(HWND dialog, int id, int down) {
  HWND control = ::GetDlgItem(dialog, id);
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  ::SetWindowPos(control, nullptr, rect.left, rect.top + down, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// The message gets the room its lines need (up to most of the screen's
// height) and the controls under it move down; how far.
int grow_message(HWND dialog, HWND owner, const std::wstring& message) {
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
  return down;
}

// At its first showing: the message's room, and the dialog centred over its
// owner, inside the work area.
void lay_out(HWND dialog, HWND owner, const std::wstring& message) {
  const int down = grow_message(dialog, owner, message);
  RECT outer{};
  ::GetWindowRect(dialog, &outer);
  RECT over{};
  ::GetWindowRect(owner, &over);
  const PixelSize size{static_cast<int>(outer.right - outer.left), static_cast<int>(outer.bottom - outer.top) + down};
  const PixelRect at = place_question(size, from_rect(over), work_area(::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)));
  ::SetWindowPos(dialog, nullptr, at.left, at.top, at.width(), at.height(), SWP_NOZORDER);
}

// Moved to a monitor of another scale: the dialog manager's own scaling is
// off (it does not measure the message again), so the font, the controls
// and the client area are scaled here, the message is given the room its
// lines need in the new font, and the dialog takes the rectangle Windows
// suggests, sized for its new client area.
void lay_out_again(HWND dialog, Answer& answer, unsigned dpi, const RECT& suggested) {
  const unsigned old = answer.dpi;
  if (dpi == 0 || old == 0 || dpi == old) return;
  answer.dpi = dpi;
  const int to = static_cast<int>(dpi);
  const int from = static_cast<int>(old);
  auto scaled = [&](LONG value) { return ::MulDiv(static_cast<int>(value), to, from); };
  HWND label = ::GetDlgItem(dialog, message_id);
  LOGFONTW description{};
  auto current = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
  UniqueFont font;
  if (current && ::GetObjectW(current, sizeof description, &description)) {
    description.lfHeight = scaled(description.lfHeight);
    font = UniqueFont(::CreateFontIndirectW(&description));
  }
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    ::SetWindowPos(child, nullptr, scaled(rect.left), scaled(rect.top), scaled(rect.right - rect.left),
                   scaled(rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
    if (font) ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  // The font the controls had goes only once they have the new one.
  if (font) answer.font = std::move(font);
  RECT client{};
  ::GetClientRect(dialog, &client);
  const int down = grow_message(dialog, ::GetWindow(dialog, GW_OWNER), answer.texts->message);
  const FrameInsets frame = frame_insets(static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_STYLE)),
                                         static_cast<DWORD>(::GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi);
  const PixelSize outer = outer_size({scaled(client.right), scaled(client.bottom) + down}, frame);
  ::SetWindowPos(dialog, nullptr, suggested.left, suggested.top, outer.width, outer.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(dialog, nullptr, TRUE);
}

INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    ::SetWindowLongPtrW(dialog, GWLP_USERDATA, lparam);
    auto* answer = reinterpret_cast<Answer*>(lparam);
    answer->dpi = window_dpi(dialog);
    // Laid out again here on a DPI change, not by the dialog manager.
    using DpiBehavior = BOOL(WINAPI*)(HWND, int, int);
    if (HMODULE user32 = ::GetModuleHandleW(L"user32.dll")) {
      if (auto behavior = reinterpret_cast<DpiBehavior>(
              reinterpret_cast<void*>(::GetProcAddress(user32, "SetDialogDpiChangeBehavior")))) {
        constexpr int disable_all = 1;  // DDC_DISABLE_ALL
        behavior(dialog, disable_all, disable_all);
      }
    }
    lay_out(dialog, ::GetWindow(dialog, GW_OWNER), answer->texts->message);
    // The text at hand, selected, so that typing replaces it.
    HWND text = ::GetDlgItem(dialog, text_id);
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(text), TRUE);
    ::SendMessageW(text, EM_SETSEL, 0, -1);
    return FALSE;
  }
  auto* answer = reinterpret_cast<Answer*>(::GetWindowLongPtrW(dialog, GWLP_USERDATA));
  if (message == WM_DPICHANGED) {
    if (answer) lay_out_again(dialog, *answer, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
    ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
    return TRUE;
  }
  if (message != WM_COMMAND || HIWORD(wparam) != BN_CLICKED) return FALSE;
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
  Answer answer{&texts, std::nullopt, 96, UniqueFont()};
  const DialogTemplate layout = prompt_template(texts);
  const INT_PTR result = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), layout.get(), owner, procedure,
                                                   reinterpret_cast<LPARAM>(&answer));
  if (result != IDOK) return std::nullopt;
  return answer.text;
}

}  // namespace cadre::win32
