"""Another program that puts text on the clipboard and keeps offering it, as
an editor does after a copy: `clipboard_source.py TEXT`. Prints "ready" once
it owns the clipboard."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
clipboard.set_text(sys.argv[1], -1)
GLib.idle_add(lambda: print("ready", flush=True))
Gtk.main()
