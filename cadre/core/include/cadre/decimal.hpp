#pragma once
// Numbers written for machines (CSS, scripts, names): always with a point,
// whatever the user's locale says, since printf's %f follows LC_NUMERIC and
// the toolkit sets that from the desktop (a French one writes "190,000").
#include <string>

namespace cadre {

// `value` with `digits` digits after the point ("190.000" for 190 and 3).
std::string decimal(double value, int digits);

}  // namespace cadre
