#!/usr/bin/python3
"""A desktop notification service for the end-to-end tests.

Owns org.freedesktop.Notifications on the session bus it is started on and
answers as a notification daemon does, but shows nothing: each Notify and
CloseNotification call is appended as one JSON line to the log file named on
the command line. A second interface on the same object lets a test act as
the user: `Invoke(id, action_key)` emits ActionInvoked for that notification
(as a click does), then NotificationClosed with reason 2 (dismissed).

Prints "ready" on its standard output once the name is owned.

    notification_service.py LOG
"""
import os
import sys

from gi.repository import GLib

from bus_service import LoggedService, serve

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
INTROSPECTION = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" name="id" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="test.notifications.Control">
    <method name="Invoke">
      <arg type="u" name="id" direction="in"/>
      <arg type="s" name="action_key" direction="in"/>
    </method>
  </interface>
</node>
"""


def _plain(value):
    """Hints as JSON: variants unpacked, byte strings (image data) summarised."""
    if isinstance(value, (bytes, bytearray)):
        return f"<{len(value)} bytes>"
    if isinstance(value, (list, tuple)):
        if len(value) > 64:  # pixel data of an image hint
            return f"<{len(value)} items>"
        return [_plain(v) for v in value]
    if isinstance(value, dict):
        return {k: _plain(v) for k, v in value.items()}
    return value


class Service(LoggedService):
    def __init__(self, log_path):
        super().__init__(log_path)
        self.next_id = 1
        # The web engine asks for the capabilities once per process, with a
        # 20 ms deadline, and shows no page notification for the rest of the
        # process's life when that is missed. A real daemon answers in well
        # under that; this one must too on a loaded test machine, so its
        # answer is built before the first call and it runs ahead of the
        # builds around it.
        self.capabilities = GLib.Variant("(as)", (["actions", "body", "body-markup"],))
        try:
            os.setpriority(os.PRIO_PROCESS, 0, -10)
        except PermissionError:
            pass

    def emit(self, signal, parameters):
        self.connection.emit_signal(None, PATH, NAME, signal, parameters)

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        if method == "GetCapabilities":
            invocation.return_value(self.capabilities)
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("test", "test", "1", "1.2")))
        elif method == "Notify":
            app_name, replaces_id, icon, summary, body, actions, hints, timeout = args
            nid = replaces_id or self.next_id
            if not replaces_id:
                self.next_id += 1
            self.record({"call": "Notify", "id": nid, "app_name": app_name,
                         "replaces_id": replaces_id, "icon": icon, "summary": summary,
                         "body": body, "actions": list(actions), "hints": _plain(hints),
                         "expire_timeout": timeout, "sender": sender})
            invocation.return_value(GLib.Variant("(u)", (nid,)))
        elif method == "CloseNotification":
            self.record({"call": "CloseNotification", "id": args[0], "sender": sender})
            invocation.return_value(None)
            self.emit("NotificationClosed", GLib.Variant("(uu)", (args[0], 3)))
        elif method == "Invoke":
            nid, key = args
            invocation.return_value(None)
            self.emit("ActionInvoked", GLib.Variant("(us)", (nid, key)))
            self.emit("NotificationClosed", GLib.Variant("(uu)", (nid, 2)))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def main():
    serve(Service(sys.argv[1]), NAME, PATH, INTROSPECTION)


if __name__ == "__main__":
    main()
