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
import json
import sys

from gi.repository import Gio, GLib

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


class Service:
    def __init__(self, log_path):
        self.log_path = log_path
        self.connection = None
        self.clients = []
        self.client_node = Gio.DBusNodeInfo.new_for_xml(CLIENT)

    def record(self, entry):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")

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
    service = Service(sys.argv[1])
    open(service.log_path, "a").close()
    node = Gio.DBusNodeInfo.new_for_xml(MANAGER)
    loop = GLib.MainLoop()

    def on_bus(connection, _name):
        service.connection = connection
        for interface in node.interfaces:
            connection.register_object(PATH, interface, service.on_call, None, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    def on_lost(_connection, _name):
        print("name lost", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE,
                     on_bus, on_name, on_lost)
    loop.run()
    sys.exit(1)


if __name__ == "__main__":
    main()
