#pragma once
// Per-monitor DPI: the process declares itself aware at start, windows are
// sized by their own monitor's factor, and every function used here is looked
// up at run time with a fallback, since older Windows lack the newer ones.
#include <windows.h>

#include "cadre/window_geometry.hpp"

namespace cadre::win32 {

// Per-monitor v2, else per-monitor, else system DPI awareness, whichever
// this Windows offers. Called once, before the first window exists.
void declare_dpi_awareness();

// The DPI of a window's monitor, of a monitor, and of the whole system (96
// when nothing better is known).
unsigned window_dpi(HWND window);
unsigned monitor_dpi(HMONITOR monitor);

// A monitor's work area (the screen less the taskbar) and its full area.
PixelRect work_area(HMONITOR monitor);
PixelRect monitor_area(HMONITOR monitor);

// What the frame of a window with these styles adds around its client area
// at `dpi`.
FrameInsets frame_insets(DWORD style, DWORD ex_style, unsigned dpi);

inline RECT to_rect(const PixelRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
inline PixelRect from_rect(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace cadre::win32
