#pragma once
// A client of the desktop's session manager (org.gnome.SessionManager on
// the session bus). At a logout the manager may close the display, and GTK
// then ends the program with no clean-up at all; registered, the program is
// asked first (QueryEndSession) and told when the session ends anyway
// (EndSession), so that the page and a running download are asked, and what
// a download claimed goes, before the program does.
#include <gio/gio.h>

#include <functional>
#include <memory>

namespace cadre::gtk {

struct SessionHooks {
  // True when the page or a running download needs the user before the
  // program may go; asking them starts there.
  std::function<bool()> ask_before_ending;
  // Ends every window at once, cancelling running downloads; the program
  // quits once they have gone.
  std::function<void()> end_now;
  // The session end was called off: a question still up may go.
  std::function<void()> cancelled;
};

class SessionClient {
 public:
  // Registers on `connection` without waiting; no manager on the bus, or no
  // bus at all (a null `connection`), leaves the client idle.
  SessionClient(GDBusConnection* connection, SessionHooks hooks);
  ~SessionClient();
  SessionClient(const SessionClient&) = delete;
  SessionClient& operator=(const SessionClient&) = delete;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace cadre::gtk
