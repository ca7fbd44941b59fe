#pragma once
// Ourdin's compiled-in configuration.
#include <string_view>

#include "cadre/context.hpp"

namespace ourdin {

inline constexpr std::string_view product_name = "Ourdin";
inline constexpr std::string_view main_window_label = "main";

cadre::Config make_config();
cadre::PackageInfo make_package_info();

}  // namespace ourdin
