/*
 * Serialises a dialog into one growing array of words: the constructor writes the header, title
 * and optional font, then each add appends an item and raises the header's count. A pointer from
 * get() holds only until the next add, which may move the array.
 */
#include "dialog_template.hpp"

#include <cstring>

namespace cadre::win32 {

DialogTemplate::DialogTemplate(DWORD style, const std::wstring& title, Place place, const std::optional<Font>& font) {
  DLGTEMPLATE dialog{};
  dialog.style = style;
  dialog.x = place.x;
  dialog.y = place.y;
  dialog.cx = place.width;
  dialog.cy = place.height;
  add_bytes(&dialog, sizeof dialog);
  words_.push_back(0);  // no menu
  words_.push_back(0);  // the standard dialog class
  add_text(title);
  if (font) {
    words_.push_back(font->points);
    add_text(font->face);
  }
}

void DialogTemplate::add(Control kind, const std::wstring& text, int id, DWORD style, Place place) {
  // An empty title without a font leaves 12 words (9 of header, two zeros, a terminator), so no
  // padding; title "A" leaves 13 and gets one.
  if (words_.size() % 2) words_.push_back(0);  // items start on a DWORD boundary
  DLGITEMTEMPLATE control{};
  control.style = WS_CHILD | WS_VISIBLE | style;
  control.id = static_cast<WORD>(id);
  control.x = place.x;
  control.y = place.y;
  control.cx = place.width;
  control.cy = place.height;
  add_bytes(&control, sizeof control);
  // Says that a predefined class number follows, not a class name.
  words_.push_back(0xFFFF);
  words_.push_back(static_cast<WORD>(kind));
  add_text(text);
  words_.push_back(0);  // no creation data
  // The header counts the items.
  DLGTEMPLATE header{};
  std::memcpy(&header, words_.data(), sizeof header);
  ++header.cdit;
  std::memcpy(words_.data(), &header, sizeof header);
}

void DialogTemplate::add_bytes(const void* data, std::size_t size) {
  const std::size_t at = words_.size();
  // Rounds up, so an odd size keeps its last byte.
  words_.resize(at + (size + 1) / 2);
  std::memcpy(words_.data() + at, data, size);
}

void DialogTemplate::add_text(const std::wstring& text) {
  for (wchar_t c : text) words_.push_back(static_cast<WORD>(c));
  words_.push_back(0);
}

}  // namespace cadre::win32
