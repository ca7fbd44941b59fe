#include "page_notice.hpp"

#include <utility>

#include "dpi.hpp"
#include "question_window.hpp"
#include "wide.hpp"

namespace cadre::win32 {

std::unique_ptr<PageNotice> PageNotice::show(HWND window, const std::string& text) {
  std::optional<std::wstring> wide = to_wide(text);
  if (!wide) return nullptr;
  HWND label = ::CreateWindowExW(0, L"STATIC", wide->c_str(), WS_CHILD | SS_CENTER | SS_NOPREFIX, 0, 0, 0, 0, window,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!label) return nullptr;
  auto notice = std::unique_ptr<PageNotice>(new PageNotice(window, label));
  notice->fit();
  ::ShowWindow(label, SW_SHOWNA);
  return notice;
}

PageNotice::~PageNotice() {
  if (::IsWindow(label_)) ::DestroyWindow(label_);
}

// A band across the middle third of the client area, with a margin of a
// few lines of text on either side.
void PageNotice::fit() {
  const unsigned dpi = window_dpi(window_);
  // The old font goes only once the control has the new one.
  if (UniqueFont font = message_font(dpi)) {
    ::SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    font_ = std::move(font);
  }
  RECT client{};
  ::GetClientRect(window_, &client);
  const int margin = ::MulDiv(32, static_cast<int>(dpi), 96);
  const int width = client.right - 2 * margin;
  const int top = client.bottom / 3;
  ::MoveWindow(label_, margin, top, width > 0 ? width : 0, client.bottom - top, TRUE);
}

}  // namespace cadre::win32
