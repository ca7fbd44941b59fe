#!/usr/bin/python3
"""The program as a screen reader meets it, over the accessibility bus
(AT-SPI, through Debian's pyatspi). Run with the session's environment.

  atspi_reader.py listen LOG
      Appends the events a screen reader acts on to LOG, one JSON object a
      line ({"type", "detail1", "role", "name", "text", "live"}); prints
      "ready" once listening.
  atspi_reader.py read PID [--no-web]
      Prints, as one JSON list, every object of the program with PID:
      {"role", "name", "states", "key", "ancestors": [[role, name], ...]}.
      --no-web leaves out the page's objects, which a page that has stopped
      answering cannot give.
"""

import json
import sys

import pyatspi

EVENTS = (
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:text-changed:insert",
    "object:children-changed:add",
    "object:announcement",
)
STATES = {pyatspi.STATE_FOCUSED: "focused", pyatspi.STATE_SHOWING: "showing",
          pyatspi.STATE_FOCUSABLE: "focusable"}


def attributes(obj):
    try:
        return dict(a.split(":", 1) for a in obj.getAttributes() if ":" in a)
    except Exception:  # the object went meanwhile
        return {}


def text_of(obj):
    try:
        text = obj.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return obj.name or ""


def listen(path):
    log = open(path, "a", encoding="utf-8")

    def on_event(event):
        try:
            source = event.source
            entry = {"type": event.type, "detail1": event.detail1, "role": source.getRoleName(),
                     "name": source.name or ""}
            if isinstance(event.any_data, str):
                entry["text"] = event.any_data
            elif event.type.startswith("object:children-changed") and event.any_data is not None:
                entry["text"] = text_of(event.any_data)  # what was added
            if event.type.startswith(("object:text-changed", "object:children-changed")):
                attrs = attributes(source)
                entry["live"] = attrs.get("container-live") or attrs.get("live") or ""
        except Exception as error:  # an object that went before it was read
            entry = {"type": event.type, "error": str(error)}
        log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        log.flush()

    for name in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, name)
    print("ready", flush=True)
    pyatspi.Registry.start()


def read(pid, web):
    app = next((a for a in pyatspi.Registry.getDesktop(0) if a and a.get_process_id() == pid), None)
    if app is None:
        return []
    home = app.get_process_id()
    found = []

    def walk(obj, ancestors, depth):
        if obj is None or depth > 60:
            return
        if not web and obj.get_process_id() != home:
            return
        role, name = obj.getRoleName(), obj.name or ""
        states = obj.getState()
        key = ""
        if role in ("push button", "toggle button"):
            try:
                key = obj.queryAction().getKeyBinding(0)
            except NotImplementedError:
                pass
        found.append({"role": role, "name": name, "key": key, "ancestors": ancestors,
                      "states": sorted(label for state, label in STATES.items() if states.contains(state))})
        for index in range(min(obj.childCount, 500)):
            walk(obj.getChildAtIndex(index), ancestors + [[role, name]], depth + 1)

    walk(app, [], 0)
    return found


if __name__ == "__main__":
    if sys.argv[1] == "listen":
        listen(sys.argv[2])
    else:
        print(json.dumps(read(int(sys.argv[2]), "--no-web" not in sys.argv[3:]), ensure_ascii=False))
