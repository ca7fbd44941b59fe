"""A file dragged from another program onto the page reaches the page as an
ordinary HTML drag-and-drop event: the window takes no drop for itself.
Where the page does not take the drop, the engine opens the file in the
window, a navigation like any other: a page with unsaved work is asked
first, and the user's answer is put as the window's own question.

(WebKitGTK 2.50 hands the page the drop with its "text/uri-list" type but,
from a drag between two X programs, neither the File objects nor the
address: measured here, and not something the shell adds or removes.)"""

import os
import subprocess
import time
import unittest

from harness import Session, wait_for, _die_with_parent

PAGE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"></head>
<body style="margin:0;height:100vh;background:#eee"><script>
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)});
addEventListener("dragover", (event) => event.preventDefault());
addEventListener("drop", async (event) => {
  event.preventDefault();
  const files = [...event.dataTransfer.files];
  report({dropped: files.map((f) => f.name), text: files.length ? await files[0].text() : null,
          href: location.href, types: [...event.dataTransfer.types],
          uris: event.dataTransfer.getData("text/uri-list")});
});
report({ready: true});
</script></body></html>"""


# Unsaved work in a page that takes no drops.
PAGE_WITH_WORK = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"></head>
<body style="margin:0;height:100vh;background:#eee"><textarea id="notes"></textarea><script>
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)});
const notes = document.getElementById("notes");
notes.addEventListener("input", () => report({notes: notes.value}));
addEventListener("beforeunload", (event) => {
  if (notes.value) { event.preventDefault(); event.returnValue = "unsaved"; }
});
addEventListener("pagehide", () => navigator.sendBeacon("/report", JSON.stringify({left: true})));
report({ready: true});
</script></body></html>"""


def start_drag_source(s):
    dropped = os.path.join(s.root, "patron.svg")
    with open(dropped, "w") as f:
        f.write("<svg/>")
    source = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                                "drag_source.py"), dropped],
                              env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              preexec_fn=_die_with_parent)
    s.background.append(source)
    return wait_for(lambda: s.visible_windows(source.pid), what="the drag source")[0]


def drag(s, source_window, window):
    s.x("xdotool", "windowactivate", "--sync", str(source_window))
    sx, sy, sw, sh = s.geometry(source_window)
    tx, ty, tw, th = s.geometry(window)
    s.x("xdotool", "mousemove", str(sx + sw // 2), str(sy + sh // 2), "mousedown", "1")
    # Move in steps, as a hand would, so that both sides see the drag.
    for i in range(1, 21):
        x = sx + sw // 2 + (tx + tw // 2 - sx - sw // 2) * i // 20
        y = sy + sh // 2 + (ty + th // 2 - sy - sh // 2) * i // 20
        s.x("xdotool", "mousemove", str(x), str(y))
        time.sleep(0.05)
    time.sleep(0.5)
    s.x("xdotool", "mouseup", "1")


class Drop(unittest.TestCase):
    def test_a_dropped_file_reaches_the_page(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            source_window = start_drag_source(s)
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r.get("ready"))
            drag(s, source_window, window)

            report = s.standin.wait_report(lambda r: "dropped" in r)
            self.assertIn("text/uri-list", report["types"], report)
            # The page was not replaced by the dropped file.
            self.assertEqual(report["href"], s.standin.origin + "/app/")
            self.assertEqual(program.windows(), [window])

    def test_a_drop_that_would_replace_unsaved_work_asks_first(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE_WITH_WORK, headers={"Content-Type": "text/html"})
            source_window = start_drag_source(s)
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r.get("ready"))
            x, y, _, _ = s.geometry(window)
            s.x("xdotool", "mousemove", str(x + 20), str(y + 10), "click", "1")
            s.x("xdotool", "type", "travail")
            s.standin.wait_report(lambda r: r.get("notes") == "travail")
            time.sleep(0.5)

            def drop_file():
                # Drops the file on the page; its question window. A drag
                # synthesised between two X programs under Xvfb is now
                # and then not taken by the target at all (no drop, nothing
                # asked, the page untouched): it is made once more.
                for attempt in range(2):
                    drag(s, source_window, window)
                    try:
                        return wait_for(lambda: [w for w in program.windows() if w != window], 10,
                                        what="the question before the page is left")[0]
                    except AssertionError:
                        if attempt or [r for r in s.standin.reports if r.get("left")]:
                            raise

            def answer(dialog, keys):
                self.assertEqual(s.title(dialog), "Ourdin")
                s.x("xdotool", "windowactivate", "--sync", str(dialog))
                s.x("xdotool", "key", "--clearmodifiers", keys)
                wait_for(lambda: program.windows() == [window], 10, what="the question to go")

            answer(drop_file(), "alt+r")  # "Rester"
            # The same page, with its work: typing goes on where it was.
            s.x("xdotool", "mousemove", str(x + 20), str(y + 10), "click", "1")
            s.x("xdotool", "key", "End")
            s.x("xdotool", "type", "x")
            s.standin.wait_report(lambda r: r.get("notes") == "travailx")
            self.assertFalse([r for r in s.standin.reports if r.get("left")])

            answer(drop_file(), "alt+q")  # "Quitter"
            s.standin.wait_report(lambda r: r.get("left"))


if __name__ == "__main__":
    unittest.main()
