#pragma once
// Ourdin's compiled-in configuration.
#include <string_view>

#include "cadre/context.hpp"
#include "cadre/window.hpp"

namespace ourdin {

inline constexpr std::string_view product_name = "Ourdin";
inline constexpr std::string_view main_window_label = "main";
// The launcher page's background (lanceur/index.html), which the main window
// shows from the moment it maps.
inline constexpr cadre::Rgb launcher_background{0x0b, 0x0b, 0x0c};

cadre::Config make_config();
cadre::PackageInfo make_package_info();

}  // namespace ourdin
