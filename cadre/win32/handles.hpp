/*
 * Move-only scope guards: a handle has one owner at a time, moving leaves the source with the
 * empty value, and the destructor releases just what differs from that value. The release function
 * and the empty value are template arguments, so an owner stores nothing but the handle.
 */
#pragma once
// Owners for Win32 handles and system-allocated memory: each releases its
// resource with the one function that the system pairs with it.
#include <windows.h>

#include <utility>

namespace cadre::win32 {

template <class T, auto release, T empty = T{}>
class Owner {
 public:
  Owner() = default;
  explicit Owner(T value) : value_(value) {}
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  Owner(Owner&& other) noexcept : value_(std::exchange(other.value_, empty)) {}
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) reset(std::exchange(other.value_, empty));
    return *this;
  }
  ~Owner() { reset(); }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != empty; }
  // Releases first and stores second, so the value passed must not be the one already held.
  void reset(T value = empty) {
    if (value_ != empty) release(value_);
    value_ = value;
  }
  // Hands the resource to the caller, who must release it; the destructor then finds the empty
  // value and does nothing.
  T release_ownership() { return std::exchange(value_, empty); }

 private:
  T value_ = empty;
};

inline void close_handle(HANDLE h) { ::CloseHandle(h); }
inline void destroy_icon(HICON h) { ::DestroyIcon(h); }
inline void delete_gdi_object(HBITMAP h) { ::DeleteObject(h); }
inline void close_key(HKEY h) { ::RegCloseKey(h); }
inline void free_co_task_memory(PWSTR p) { ::CoTaskMemFree(p); }
inline void destroy_window(HWND h) { ::DestroyWindow(h); }
inline void delete_brush(HBRUSH h) { ::DeleteObject(h); }
inline void delete_font(HFONT h) { ::DeleteObject(h); }

using UniqueHandle = Owner<HANDLE, close_handle>;
using UniqueIcon = Owner<HICON, destroy_icon>;
using UniqueBitmap = Owner<HBITMAP, delete_gdi_object>;
using UniqueKey = Owner<HKEY, close_key>;
using CoTaskString = Owner<PWSTR, free_co_task_memory>;
using UniqueWindow = Owner<HWND, destroy_window>;
using UniqueFont = Owner<HFONT, delete_font>;

// A screen device context, released with ReleaseDC.
class ScreenDc {
 public:
  // GetDC may give null: callers test get() before drawing or measuring, and the destructor then
  // skips the release.
  ScreenDc() : dc_(::GetDC(nullptr)) {}
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  ~ScreenDc() {
    if (dc_) ::ReleaseDC(nullptr, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace cadre::win32
