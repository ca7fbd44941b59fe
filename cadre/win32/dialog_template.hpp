#pragma once
// An in-memory dialog template (a DLGTEMPLATE and its items) for a dialog
// of the system's dialog class built without a resource, its controls of
// the predefined classes, in tab order as added.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace cadre::win32 {

class DialogTemplate {
 public:
  // The point size and face of DS_SETFONT (which `style` then holds).
  struct Font {
    WORD points;
    std::wstring face;
  };
  enum class Control : WORD { button = 0x0080, edit = 0x0081, label = 0x0082 };
  // Places and sizes in dialog units.
  struct Place {
    short x = 0;
    short y = 0;
    short width = 10;
    short height = 10;
  };

  DialogTemplate(DWORD style, const std::wstring& title, Place place, const std::optional<Font>& font);
  // Visible child controls; `style` adds to WS_CHILD | WS_VISIBLE.
  void add(Control kind, const std::wstring& text, int id, DWORD style, Place place);
  const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void add_bytes(const void* data, std::size_t size);
  void add_text(const std::wstring& text);

  // DWORD-aligned by the allocator; the words keep items' alignment.
  std::vector<WORD> words_;
};

}  // namespace cadre::win32
