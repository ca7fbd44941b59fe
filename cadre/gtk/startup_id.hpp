#pragma once
// Startup notification across starts. The launcher gives each start an id
// and shows a busy cursor until the id is reported complete. GTK completes a
// first start's id when its window maps; a second start only asks the running
// instance to present its window and exits, so its id must travel along with
// that request for the running instance to complete it.
#include <gio/gio.h>

#include <string>

#include "gobject_ptr.hpp"

namespace cadre::gtk {

// The id the launcher gave this start; read before GTK takes it out of the
// environment.
std::string launch_startup_id();

// A GApplication that sends `own_startup_id` with its activation when it is
// a second start, and keeps the id received with a second start's
// activation for take_activation_startup_id().
GObjectPtr<GApplication> new_application(const char* id, GApplicationFlags flags, const std::string& own_startup_id);

// Makes the id that came with the activation being handled, if any, the
// display's current one, which the next window presented completes (and on
// X11 takes the launch's time from, for the window manager's focus rules).
void adopt_activation_startup_id(GApplication* application);

}  // namespace cadre::gtk
