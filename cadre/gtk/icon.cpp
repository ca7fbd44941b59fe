#include "cadre/icon.hpp"

namespace cadre {

// No icon resources on Linux: windows take the context's icon images.
std::optional<Icon> load_default_window_icon() { return std::nullopt; }

}  // namespace cadre
