"""What the fake desktop services of the end-to-end tests share: a log of
the calls they receive, one JSON line each, and owning their name on the
session bus they are started on."""
import json
import sys

from gi.repository import Gio, GLib


class LoggedService:
    """A service object whose `record` appends to the log named on its
    command line (created empty at once, so a test can read it before the
    first call)."""

    def __init__(self, log_path):
        self.log_path = log_path
        self.connection = None
        open(self.log_path, "a").close()

    def record(self, entry):
        with open(self.log_path, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry, ensure_ascii=False) + "\n")


def serve(service, name, path, introspection):
    """Owns `name`, serves every interface of `introspection` at `path`
    through `service.on_call`, prints "ready" once the name is owned, and
    runs until the name is lost (exit status 1)."""
    node = Gio.DBusNodeInfo.new_for_xml(introspection)
    loop = GLib.MainLoop()

    def on_bus(connection, _name):
        service.connection = connection
        for interface in node.interfaces:
            connection.register_object(path, interface, service.on_call, None, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    def on_lost(_connection, _name):
        print("name lost", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
    loop.run()
    sys.exit(1)
