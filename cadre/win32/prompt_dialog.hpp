#pragma once
// A page's prompt(): a modal dialog owned by the window, with the page's
// message, a line of text and two answers.
#include <windows.h>

#include <optional>
#include <string>

namespace cadre::win32 {

struct PromptTexts {
  std::wstring title;
  std::wstring message;
  std::wstring default_text;
  std::wstring accept;
  std::wstring cancel;
};

// Runs until answered: the text entered when accepted; nothing when
// cancelled, when the dialog cannot be made, or when the owner goes.
std::optional<std::wstring> ask_prompt(HWND owner, const PromptTexts& texts);

}  // namespace cadre::win32
