"""A small window that offers one file by drag and drop, as a file manager
would: `drag_source.py FILE`. It sits at the screen's top-left corner."""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uri = GLib.filename_to_uri(sys.argv[1], None)

window = Gtk.Window(title="Source de fichiers")
window.set_default_size(160, 160)
window.move(10, 10)
box = Gtk.EventBox()
box.add(Gtk.Label(label="fichier"))
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
box.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris([uri]))
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
