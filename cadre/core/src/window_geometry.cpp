/*
 * Pure arithmetic that turns logical sizes into device pixels and fits a window's outer rectangle
 * to a work area. `place_window` adds the frame to the client size, limits the sum to the work
 * area, raises it to the minimum, picks a corner and finally shifts the result inside. No state is
 * kept between calls.
 */
#include "cadre/window_geometry.hpp"

#include <algorithm>
#include <cmath>

namespace cadre {

int device_pixels(double logical, double scale) {
  if (!std::isfinite(logical) || !std::isfinite(scale) || logical <= 0 || scale <= 0) return 0;
  const double pixels = std::round(logical * scale);
  // The cap comes before the cast, because converting a double that int cannot hold is undefined.
  // A width of 800 at scale 1.25 gives 1000.
  return pixels >= 1e9 ? 1'000'000'000 : static_cast<int>(pixels);
}

PixelSize device_size(double logical_width, double logical_height, double scale) {
  return {device_pixels(logical_width, scale), device_pixels(logical_height, scale)};
}

double scale_for_dpi(unsigned dpi) { return dpi == 0 ? 1.0 : static_cast<double>(dpi) / 96.0; }

PixelSize outer_size(PixelSize client, const FrameInsets& frame) {
  return {client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
}

PixelSize minimum_outer_size(PixelSize min_client, const FrameInsets& frame, const PixelRect& work_area) {
  PixelSize outer = outer_size(min_client, frame);
  // A work area of negative extent counts as 0; a minimum of 816 on one 700 wide becomes 700.
  return {std::min(outer.width, std::max(work_area.width(), 0)), std::min(outer.height, std::max(work_area.height(), 0))};
}

namespace {

// `start` moved so that [start, start + length) lies inside [low, high) as far
// as it can, its low edge (the title bar's side) winning when it cannot.
int inside(int start, int length, int low, int high) {
  // With start 900, length 300 and a range of 0 to 1000, start becomes 700.
  if (start + length > high) start = high - length;
  return std::max(start, low);
}

}  // namespace

PixelRect place_window(PixelSize client, std::optional<PixelSize> min_client, const FrameInsets& frame,
                       const PixelRect& work_area, bool center, PixelPoint position) {
  PixelSize size = outer_size(client, frame);
  size.width = std::min(size.width, work_area.width());
  size.height = std::min(size.height, work_area.height());
  if (min_client) {
    const PixelSize minimum = minimum_outer_size(*min_client, frame, work_area);
    size.width = std::max(size.width, minimum.width);
    size.height = std::max(size.height, minimum.height);
  }
  int left = position.x;
  int top = position.y;
  if (center) {
    left = work_area.left + (work_area.width() - size.width) / 2;
    top = work_area.top + (work_area.height() - size.height) / 2;
  }
  left = inside(left, size.width, work_area.left, work_area.right);
  top = inside(top, size.height, work_area.top, work_area.bottom);
  return {left, top, left + size.width, top + size.height};
}

}  // namespace cadre
