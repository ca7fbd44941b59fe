#!/usr/bin/python3
"""A desktop session manager for the end-to-end tests.

Owns org.gnome.SessionManager on the session bus it is started on and keeps
its clients as the desktop's manager does: RegisterClient hands out a client
object whose ClientPrivate interface takes EndSessionResponse. Each
RegisterClient, UnregisterClient and EndSessionResponse call is appended as
one JSON line to the log file named on the command line. A second interface
lets a test act as the manager at a logout: `Send(signal)` emits that
ClientPrivate signal (QueryEndSession, EndSession, CancelEndSession, Stop)
on every registered client.

Prints "ready" on its standard output once the name is owned.

    session_manager_service.py LOG
"""
import sys

from gi.repository import Gio, GLib

from bus_service import LoggedService, serve

NAME = "org.gnome.SessionManager"
PATH = "/org/gnome/SessionManager"
MANAGER = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="client_startup_id" direction="in"/>
      <arg type="o" name="client_id" direction="out"/>
    </method>
    <method name="UnregisterClient"><arg type="o" name="client_id" direction="in"/></method>
  </interface>
  <interface name="test.session.Control">
    <method name="Send"><arg type="s" name="signal" direction="in"/></method>
  </interface>
</node>
"""
CLIENT = """
<node>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse">
      <arg type="b" name="is_ok" direction="in"/>
      <arg type="s" name="reason" direction="in"/>
    </method>
    <signal name="Stop"/>
    <signal name="QueryEndSession"><arg type="u" name="flags"/></signal>
    <signal name="EndSession"><arg type="u" name="flags"/></signal>
    <signal name="CancelEndSession"/>
  </interface>
</node>
"""
CLIENT_INTERFACE = "org.gnome.SessionManager.ClientPrivate"


class Service(LoggedService):
    def __init__(self, log_path):
        super().__init__(log_path)
        self.clients = []
        self.client_node = Gio.DBusNodeInfo.new_for_xml(CLIENT)

    def on_call(self, connection, sender, path, interface, method, parameters, invocation):
        args = parameters.unpack()
        if method == "RegisterClient":
            client = f"{PATH}/Client{len(self.clients) + 1}"
            connection.register_object(client, self.client_node.interfaces[0], self.on_call, None, None)
            self.clients.append(client)
            self.record({"call": method, "app_id": args[0], "startup_id": args[1], "client": client})
            invocation.return_value(GLib.Variant("(o)", (client,)))
        elif method == "UnregisterClient":
            self.record({"call": method, "client": args[0]})
            invocation.return_value(None)
        elif method == "EndSessionResponse":
            self.record({"call": method, "client": path, "is_ok": args[0], "reason": args[1]})
            invocation.return_value(None)
        elif method == "Send":
            invocation.return_value(None)
            with_flags = args[0] in ("QueryEndSession", "EndSession")
            for client in self.clients:
                connection.emit_signal(None, client, CLIENT_INTERFACE, args[0],
                                       GLib.Variant("(u)", (0,)) if with_flags else None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def main():
    serve(Service(sys.argv[1]), NAME, PATH, MANAGER)


if __name__ == "__main__":
    main()
