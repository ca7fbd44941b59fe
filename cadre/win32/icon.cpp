// The default window icon, read back from the executable's icon group 32512.
#include <windows.h>

#include <algorithm>

#include "cadre/icon.hpp"
#include "cadre/result.hpp"
#include "handles.hpp"

namespace cadre {
namespace {

constexpr WORD default_icon_group = 32512;

// The bitmap's pixels as top-down 32-bit BGRA (or BGRX) rows.
std::optional<std::vector<std::uint8_t>> pixels_32bit(HBITMAP bitmap, LONG width, LONG height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks GetDIBits for top-down rows; a positive one would deliver the image
  // upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Four bytes per pixel, so rows need no padding: 32 by 32 takes 4096 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  win32::ScreenDc dc;
  if (!dc.get()) return std::nullopt;
  int rows = ::GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), &info,
                         DIB_RGB_COLORS);
  // GetDIBits returns the number of rows copied, so a partial copy counts as failure too.
  if (rows != height) return std::nullopt;
  return pixels;
}

Result<Icon> read_icon() {
  int width = ::GetSystemMetrics(SM_CXICON);
  int height = ::GetSystemMetrics(SM_CYICON);
  // GetSystemMetrics returns 0 on failure.
  if (width < 1) width = 32;
  if (height < 1) height = 32;

  // Loaded without LR_SHARED, so this icon is ours to destroy.
  win32::UniqueIcon icon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                         MAKEINTRESOURCEW(default_icon_group),
                                                         IMAGE_ICON, width, height, LR_DEFAULTCOLOR)));
  if (!icon) return Error{"no icon resource"};

  ICONINFO info{};
  if (!::GetIconInfo(icon.get(), &info)) return Error{"GetIconInfo failed"};
  // GetIconInfo creates both bitmaps for the caller to delete. They are wrapped before the check
  // below so that the mask is freed even when there is no colour bitmap.
  win32::UniqueBitmap colour(info.hbmColor);
  win32::UniqueBitmap mask(info.hbmMask);
  if (!colour) return Error{"monochrome icons are not supported"};

  BITMAP bitmap{};
  if (::GetObjectW(colour.get(), sizeof bitmap, &bitmap) == 0 || bitmap.bmWidth < 1 ||
      bitmap.bmHeight < 1) {
    return Error{"unreadable colour bitmap"};
  }
  std::optional<std::vector<std::uint8_t>> pixels =
      pixels_32bit(colour.get(), bitmap.bmWidth, bitmap.bmHeight);
  if (!pixels) return Error{"unreadable colour bitmap"};

  // Byte 3 of each pixel is its alpha. A single non-zero one means the alpha channel is real and
  // the mask can be ignored.
  bool no_alpha = true;
  for (std::size_t i = 3; i < pixels->size(); i += 4) no_alpha = no_alpha && (*pixels)[i] == 0;
  if (no_alpha) {
    // An icon without alpha: the mask says which pixels are transparent.
    std::optional<std::vector<std::uint8_t>> mask_pixels =
        mask ? pixels_32bit(mask.get(), bitmap.bmWidth, bitmap.bmHeight) : std::nullopt;
    if (!mask_pixels) return Error{"unreadable mask bitmap"};
    for (std::size_t i = 0; i < pixels->size(); i += 4) {
      // In the mask, black marks an opaque pixel and white a transparent one.
      bool opaque = (*mask_pixels)[i] == 0 && (*mask_pixels)[i + 1] == 0 && (*mask_pixels)[i + 2] == 0;
      (*pixels)[i + 3] = opaque ? 255 : 0;
    }
  }
  // Windows delivers blue first, and swapping bytes 0 and 2 gives RGBA: 10, 20, 30, 255 becomes
  // 30, 20, 10, 255. It runs last, though alpha at byte 3 is unaffected by it.
  for (std::size_t i = 0; i < pixels->size(); i += 4) std::swap((*pixels)[i], (*pixels)[i + 2]);

  return Icon{static_cast<std::uint32_t>(bitmap.bmWidth), static_cast<std::uint32_t>(bitmap.bmHeight),
              std::move(*pixels)};
}

}  // namespace

// Drops the error text from read_icon, so callers learn only that there is no icon.
std::optional<Icon> load_default_window_icon() {
  Result<Icon> icon = read_icon();
  if (!icon) return std::nullopt;  // the window simply gets no default icon
  return std::move(icon).value();
}

}  // namespace cadre
