#pragma once
// Where a new window goes and how large it is, in device pixels: its logical
// size scaled by its monitor's factor, clamped into the monitor's work area
// so that its title bar stays on screen, and centred there when asked.
#include <optional>

namespace cadre {

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

struct PixelPoint {
  int x = 0;
  int y = 0;
};

struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const PixelRect&) const = default;
};

// How much the frame (borders, title bar) adds around the client area.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Logical pixels to device pixels at `scale` (1.0 at 96 DPI, 1.5 at 144).
int device_pixels(double logical, double scale);
PixelSize device_size(double logical_width, double logical_height, double scale);

// The display's scale factor for a DPI value; 96 and anything unusable give 1.
double scale_for_dpi(unsigned dpi);

// The outer size a window takes when its client area is `client`.
PixelSize outer_size(PixelSize client, const FrameInsets& frame);

// The smallest outer size the window may be dragged to: the minimum client
// area with its frame, but never more than the work area, so that a window on
// a small or highly scaled display can still fit on it.
PixelSize minimum_outer_size(PixelSize min_client, const FrameInsets& frame, const PixelRect& work_area);

// The outer rectangle of a new window whose client area should be `client`:
// no larger than the work area, no smaller than the minimum where that fits,
// centred in the work area when `center` is set, otherwise at `position`
// (moved back into the work area where it would stick out of it).
PixelRect place_window(PixelSize client, std::optional<PixelSize> min_client, const FrameInsets& frame,
                       const PixelRect& work_area, bool center, PixelPoint position = {});

}  // namespace cadre
