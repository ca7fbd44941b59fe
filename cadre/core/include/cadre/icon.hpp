#pragma once
// The application's default window icon.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cadre/context.hpp"

namespace cadre {

// The PNG images stored in an .ico file, in directory order; images stored
// as bitmaps and malformed entries are skipped.
std::vector<std::vector<std::uint8_t>> png_images_from_ico(std::span<const std::uint8_t> ico);

// Reads the default window icon from the executable's own icon resource
// (Windows). On other platforms there is no such resource and the backend
// uses the context's icon images instead, so this gives nothing.
std::optional<Icon> load_default_window_icon();

}  // namespace cadre
