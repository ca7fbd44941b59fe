"""Watching the X server from a test: startup-notification messages on the
root window, and the first frames of a newly mapped window.

Both talk X directly (python3-xlib), since the command-line tools can only
poll and would miss what happens in the first milliseconds.
"""

import threading
import time

from Xlib import X, display
from Xlib.error import XError


def parse_startup_message(text):
    """("remove", {"ID": ...}) from 'remove: ID=...' (values may be quoted)."""
    kind, _, rest = text.partition(":")
    fields = {}
    i = 0
    while i < len(rest):
        while i < len(rest) and rest[i] == " ":
            i += 1
        key_end = rest.find("=", i)
        if key_end < 0:
            break
        key = rest[i:key_end]
        i = key_end + 1
        value = []
        quoted = False
        while i < len(rest) and (quoted or rest[i] != " "):
            c = rest[i]
            if c == '"':
                quoted = not quoted
            elif c == "\\" and i + 1 < len(rest):
                i += 1
                value.append(rest[i])
            else:
                value.append(c)
            i += 1
        fields[key] = "".join(value)
    return kind, fields


class StartupInfoWatch:
    """Collects the _NET_STARTUP_INFO messages sent to the root window."""

    def __init__(self, display_name):
        self._display = display.Display(display_name)
        self._begin = self._display.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self._more = self._display.intern_atom("_NET_STARTUP_INFO")
        self._display.screen().root.change_attributes(event_mask=X.PropertyChangeMask)
        self._display.sync()
        self._partial = {}
        self._lock = threading.Lock()
        self._messages = []
        self._stop = False
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        while not self._stop:
            while self._display.pending_events():
                self._handle(self._display.next_event())
            time.sleep(0.02)

    def _handle(self, event):
        if event.type != X.ClientMessage or event.client_type not in (self._begin, self._more):
            return
        chunk = bytes(event.data[1])
        if event.client_type == self._begin:
            self._partial[event.window.id] = b""
        elif event.window.id not in self._partial:
            return
        data = self._partial[event.window.id] + chunk
        end = data.find(b"\0")
        if end < 0:
            self._partial[event.window.id] = data
            return
        del self._partial[event.window.id]
        with self._lock:
            self._messages.append(parse_startup_message(data[:end].decode("utf-8", "replace")))

    def messages(self):
        with self._lock:
            return list(self._messages)

    def removed(self, startup_id):
        return any(kind == "remove" and fields.get("ID") == startup_id for kind, fields in self.messages())

    def close(self):
        self._stop = True
        self._thread.join(5)
        self._display.close()


class MapWatch:
    """Sees top-level windows map on the root (no window manager) from the
    moment it is made, and grabs a mapped window's contents as fast as it can."""

    def __init__(self, display_name):
        self._display = display.Display(display_name)
        self._display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self._display.sync()
        self._pid_atom = self._display.intern_atom("_NET_WM_PID")

    def first_frames(self, pid, look, limit=300):
        """Waits for a window of process `pid` to map, then grabs its contents
        over and over, handing each to `look(width, height, BGRX bytes)` for
        as long as it returns true (at most `limit` times)."""
        d = self._display
        window = None
        while window is None:
            event = d.next_event()
            if event.type != X.MapNotify:
                continue
            try:
                prop = event.window.get_full_property(self._pid_atom, X.AnyPropertyType)
            except XError:
                continue
            if prop and len(prop.value) and prop.value[0] == pid:
                window = event.window
        for _ in range(limit):
            geometry = window.get_geometry()
            image = window.get_image(0, 0, geometry.width, geometry.height, X.ZPixmap, 0xFFFFFFFF)
            if not look(geometry.width, geometry.height, image.data):
                break

    def close(self):
        self._display.close()
