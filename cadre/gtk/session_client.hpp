#pragma once
// A client of the desktop's session manager (org.gnome.SessionManager on
// the session bus). At a logout the manager may close the display, and GTK
// then ends the program with no clean-up at all; registered, the program is
// asked first (QueryEndSession: may it end now, or must its user decide?)
// and told when the session ends anyway (EndSession), so that what a
// download claimed goes before the program does.
#include <gio/gio.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cadre::gtk {

struct SessionHooks {
  // Asked when the user chooses to end the session, before it is decided:
  // answers, now or later, with nothing when the program may end without
  // its user, or with the reason the user must decide first (a page's
  // unsaved work, a running download). Nothing may close yet: the user can
  // still call the end of the session off.
  std::function<void(std::function<void(std::optional<std::string>)>)> may_end;
  // Ends every window at once, cancelling running downloads; the program
  // quits once they have gone.
  std::function<void()> end_now;
};

class SessionClient {
 public:
  // Registers on `connection` as `app_id`, the name of the program's desktop
  // entry without ".desktop" (by which the desktop shows whose work holds
  // the end of the session), without waiting; no manager on the bus, or no
  // bus at all (a null `connection`), leaves the client idle.
  SessionClient(GDBusConnection* connection, std::string app_id, SessionHooks hooks);
  ~SessionClient();
  SessionClient(const SessionClient&) = delete;
  SessionClient& operator=(const SessionClient&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace cadre::gtk
