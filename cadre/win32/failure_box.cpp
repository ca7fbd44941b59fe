#include "failure_box.hpp"

#include "wide.hpp"

namespace cadre::win32 {

void show_failure_box(HWND owner, const std::string& title, const std::string& text, const std::string& cause) {
  std::string body = text;
  if (!cause.empty()) body += "\n\n(" + cause + ")";
  // A text that is not valid UTF-8 still leaves the user with a box.
  const std::wstring wide_body = to_wide(body).value_or(L"?");
  const std::wstring wide_title = to_wide(title).value_or(L"?");
  ::MessageBoxW(owner && ::IsWindow(owner) ? owner : nullptr, wide_body.c_str(), wide_title.c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace cadre::win32
