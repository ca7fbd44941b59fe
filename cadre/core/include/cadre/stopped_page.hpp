#pragma once
// The page a window shows once it has stopped reloading a page whose render
// process keeps dying: it says so, in the application's words and colours,
// and offers one button that starts over from the window's first page.
// Generated here rather than taken from the embedded files, so that it shows
// even when those files are what fails.
#include <string>
#include <string_view>

#include "cadre/window.hpp"

namespace cadre {

// Where the page lives inside the embedded origin; no embedded file is
// served from there, the backends answer it themselves.
inline constexpr std::string_view stopped_page_path = "/.cadre/stopped";

// A complete HTML document. `restart_address` is where the button goes (the
// window's first page). Every text is escaped; nothing from a web page ever
// reaches this.
std::string stopped_page_html(const StoppedPage& page, std::string_view restart_address);

}  // namespace cadre
