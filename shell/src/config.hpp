#pragma once
// Ourdin's compiled-in configuration.
#include <string>
#include <string_view>

#include "cadre/context.hpp"
#include "cadre/window.hpp"

namespace ourdin {

inline constexpr std::string_view product_name = "Ourdin";
inline constexpr std::string_view main_window_label = "main";
// The launcher page's background (lanceur/index.html), which the main window
// shows from the moment it maps.
inline constexpr cadre::Rgb launcher_background{0x0b, 0x0b, 0x0c};

// Developer tools in Debug builds only: the shipped program has none.
#ifdef NDEBUG
inline constexpr bool developer_tools = false;
#else
inline constexpr bool developer_tools = true;
#endif

// What the web view adds to its engine's user agent, so that the online
// application can recognise its desktop shell: "Ourdin/<version>".
std::string user_agent_product();

cadre::Config make_config();
cadre::PackageInfo make_package_info();

}  // namespace ourdin
