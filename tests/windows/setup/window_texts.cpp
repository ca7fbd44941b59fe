// Prints, one a line in UTF-8, the texts of every visible top-level window
// whose title starts with TITLE (the wizard's own adds a space on some pages)
// and of all their child windows (through WM_GETTEXT, which
// crosses processes), each line "<window>\t<text>", where <window> numbers the
// top-level window. With "next", clicks the dialog button with id 1 (the
// wizard's "Next"/"Install") of the first such window instead; with
// "press ID", the button with that id of the first such window that has one
// (a message box's IDYES is 6).
//   window_texts.exe TITLE [next | press ID]
// Exit status 0 when a window was found (and for "press", its button), 1
// when none, 2 on bad arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct Search {
  const wchar_t* title;
  std::vector<HWND> found;
};

std::wstring text_of(HWND window) {
  wchar_t buffer[2048] = L"";
  DWORD_PTR copied = 0;
  ::SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                        &copied);
  return buffer;
}

void print(int number, const std::wstring& text) {
  if (text.empty()) return;
  int length = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
  std::printf("%d\t%s\n", number, utf8.c_str());
}

BOOL CALLBACK top_level(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  if (::IsWindowVisible(window) && text_of(window).rfind(search->title, 0) == 0) search->found.push_back(window);
  return TRUE;
}

BOOL CALLBACK child(HWND window, LPARAM number) {
  if (::IsWindowVisible(window)) print(static_cast<int>(number), text_of(window));
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool next = argc == 3 && std::wcscmp(argv[2], L"next") == 0;
  const bool press = argc == 4 && std::wcscmp(argv[2], L"press") == 0;
  if (argc != 2 && !next && !press) return 2;
  Search search{argv[1], {}};
  ::EnumWindows(top_level, reinterpret_cast<LPARAM>(&search));
  if (search.found.empty()) return 1;
  if (next || press) {
    const int id = next ? 1 : static_cast<int>(std::wcstol(argv[3], nullptr, 10));
    if (next) search.found.resize(1);
    for (HWND window : search.found) {
      HWND button = ::GetDlgItem(window, id);
      if (!button) continue;
      // Posted: the click may open a modal box that would hold a sent message.
      ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return 0;
    }
    return next ? 0 : 1;
  }
  for (std::size_t i = 0; i < search.found.size(); ++i) {
    ::EnumChildWindows(search.found[i], child, static_cast<LPARAM>(i));
  }
  return 0;
}
