"""What the online application gets from the web view beyond plain pages:
permission requests asked in the window and remembered, storage with a
quota, persistence and an origin-private file system, and the page's own
keys before the window's.

One session, two program starts (the second checks what the first left in
the profile). The stand-in's application page is a probe: it reports what
it sees to /report, and acts on clicks in its three columns (notifications,
clipboard, go on to the next origin). The info bar shows as colour over the
top of the page, which is white.
"""

import os
import socket
import subprocess
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from PIL import Image

from harness import Session, wait_for

GIB = 1024 ** 3
CLIPBOARD_TEXT = "Tour de poitrine\t92 cm"

PROBE = """<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Sonde</title>
<style>
  html, body { margin: 0; height: 100%; }
  body { display: flex; flex-direction: column; }
  header { height: 60px; }
  main { flex: 1; display: flex; }
  main div { flex: 1; border: 1px solid #888; }
</style></head>
<body><header>sonde</header>
<main><div id="notify"></div><div id="clipboard"></div><div id="next"></div></main>
<script>
const NEXT = "@NEXT@";
const WRITER = `(async () => {
  try {
    const dir = await navigator.storage.getDirectory();
    const file = await dir.getFileHandle("patron.txt", {create: true});
    const stream = await file.createWritable();
    await stream.write("devant, dos, manche");
    await stream.close();
    postMessage({value: "written"});
  } catch (e) { postMessage({error: String(e)}); }
})();`;
const report = (data) => fetch("@REPORT@", {method: "POST",
  body: JSON.stringify({origin: location.origin, ...data})});
const attempt = async (call) => {
  try { return {value: await call()}; } catch (e) { return {error: e.name}; }
};

document.getElementById("notify").onclick = async () => {
  if (typeof Notification !== "function") return report({event: "notify", result: "absent"});
  const result = await Notification.requestPermission();
  if (result === "granted") new Notification("Atelier", {body: "Patron enregistr\\u00e9"});
  report({event: "notify", result});
};
document.getElementById("clipboard").onclick = async () => {
  report({event: "clipboard", ...await attempt(() => navigator.clipboard.readText())});
};
document.getElementById("next").onclick = () => { location.href = NEXT; };

addEventListener("resize", () => report({event: "resize", width: innerWidth, height: innerHeight}));
// The first Ctrl+minus, Ctrl+P and Ctrl+wheel are the page's; later ones are not.
const taken = {};
addEventListener("keydown", (e) => {
  if (!e.ctrlKey || (e.key !== "-" && e.key !== "p")) return;
  const take = !taken[e.key];
  taken[e.key] = true;
  if (take) e.preventDefault();
  report({event: "key", key: e.key, taken: take});
});
addEventListener("wheel", (e) => {
  if (!e.ctrlKey) return;
  const take = !taken.wheel;
  taken.wheel = true;
  if (take) e.preventDefault();
  report({event: "wheel", taken: take});
}, {passive: false});

(async () => {
  const r = {event: "load", width: innerWidth, height: innerHeight,
             permission: typeof Notification === "function" ? Notification.permission : "absent"};
  if (navigator.storage && navigator.storage.getDirectory) {
    r.estimate = await attempt(() => navigator.storage.estimate());
    r.persist = await attempt(() => navigator.storage.persist());
    r.persisted = await attempt(() => navigator.storage.persisted());
    const dir = await navigator.storage.getDirectory();
    r.before = await attempt(async () => (await (await dir.getFileHandle("patron.txt")).getFile()).text());
    // Written from a worker: WebKitGTK has createWritable() there only.
    r.written = await new Promise((done) => {
      const worker = new Worker(URL.createObjectURL(new Blob([WRITER])));
      worker.onmessage = (e) => done(e.data);
    });
    r.read = await attempt(async () => (await (await dir.getFileHandle("patron.txt")).getFile()).text());
  }
  report(r);
})();
</script></body></html>
"""


def outside_address():
    """This computer's address on its network (not loopback), if it has one."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))  # no packet is sent
            address = s.getsockname()[0]
        except OSError:
            return None
    return None if address.startswith("127.") else address


class PageServer:
    """One page, served at `address` (an http origin that is not loopback)."""

    def __init__(self, address, body):
        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

        self.server = ThreadingHTTPServer((address, 0), Handler)
        self.url = f"http://{address}:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class WebPlatform(unittest.TestCase):
    def setUp(self):
        self.taken = {}  # per event, how many of its reports the test has read

    def reports_of(self, s, event):
        with s.standin.lock:
            return [r for r in s.standin.reports if r.get("event") == event]

    def next_report(self, s, event, timeout=30):
        """The next report of `event` that the test has not read yet."""
        count = self.taken.get(event, 0)
        reports = wait_for(lambda: len(self.reports_of(s, event)) > count and self.reports_of(s, event),
                           timeout, what=f"a report of {event}")
        self.taken[event] = count + 1
        return reports[count]

    def no_report(self, s, event, seconds=1.5):
        time.sleep(seconds)
        self.assertEqual(self.reports_of(s, event)[self.taken.get(event, 0):], [], f"unexpected {event}")

    def click(self, s, window, column):
        x, y, width, height = s.geometry(window)
        s.x("xdotool", "mousemove", str(x + width * (2 * column + 1) // 6), str(y + height - 100), "click", "1")

    def key(self, s, keys):
        s.x("xdotool", "key", "--clearmodifiers", keys)

    def bar_shown(self, s, window):
        """Whether the info bar covers the top of the window, where the page
        is white. Seen from outside: a page waiting on a clipboard question
        is blocked and cannot report its new size."""
        x, y, width, _ = s.geometry(window)
        shot = Image.open(s.screenshot(os.path.join(s.root, "bar.png"))).convert("RGB")
        return shot.getpixel((x + width // 2, y + 8)) != (255, 255, 255)

    def answer_prompt(self, s, window, keys):
        """Waits for the info bar, answers it by its buttons' Alt shortcut
        and waits for it to go."""
        wait_for(lambda: self.bar_shown(s, window), 20, what="the info bar")
        self.key(s, keys)
        wait_for(lambda: not self.bar_shown(s, window), 20, what="the info bar to go")

    def test_permissions_storage_and_keys(self):
        with Session() as s:
            s.start_notifications()
            other = f"http://localhost:{s.port}/app/"
            address = outside_address()
            insecure = PageServer(address, PROBE.replace("@NEXT@", "about:blank").replace(
                "@REPORT@", s.standin.origin + "/report").encode()) if address else None
            self.addCleanup(lambda: insecure and insecure.stop())

            def probe(request):
                # Each origin's "next" column leads to the next origin.
                host = request.headers.get("Host", "")
                following = other if host.startswith("127.") else (insecure.url if insecure else "about:blank")
                return PROBE.replace("@NEXT@", following).replace("@REPORT@", "/report")
            s.standin.route("/app/", body=probe, headers={"Content-Type": "text/html; charset=utf-8"})
            source = subprocess.Popen(["/usr/bin/python3", "clipboard_source.py", CLIPBOARD_TEXT],
                                      env=s.env, stdout=subprocess.PIPE, text=True)
            self.addCleanup(lambda: (source.kill(), source.wait(), source.stdout.close()))
            self.assertEqual(source.stdout.readline().strip(), "ready")

            program = s.start()
            window = program.wait_window()
            loaded = self.next_report(s, "load")
            full = (loaded["width"], loaded["height"])
            self.assertEqual(loaded["permission"], "default")
            # Storage: a quota of gigabytes, persistence granted, a private file.
            self.assertGreaterEqual(loaded["estimate"]["value"]["quota"], 2 * GIB, loaded)
            self.assertEqual(loaded["persist"], {"value": True})
            self.assertEqual(loaded["persisted"], {"value": True})
            self.assertEqual(loaded["before"], {"error": "NotFoundError"})
            self.assertEqual(loaded["written"], {"value": "written"})
            self.assertEqual(loaded["read"], {"value": "devant, dos, manche"})

            # Keys: the page's own first; the window's zoom only when it
            # leaves them alone.
            # A click on the page's header (no action there) gives it the keyboard.
            s.x("xdotool", "mousemove", str(s.geometry(window)[0] + 50), str(s.geometry(window)[1] + 20), "click", "1")
            self.key(s, "ctrl+minus")
            self.assertEqual(self.next_report(s, "key"), {"origin": s.standin.origin, "event": "key",
                                                          "key": "-", "taken": True})
            self.no_report(s, "resize")
            self.key(s, "ctrl+minus")
            self.assertFalse(self.next_report(s, "key")["taken"])
            self.assertGreater(self.next_report(s, "resize")["width"], full[0])  # zoomed out
            self.key(s, "ctrl+0")
            self.assertEqual(self.next_report(s, "resize")["width"], full[0])
            s.x("xdotool", "keydown", "ctrl", "click", "5", "keyup", "ctrl")
            self.assertTrue(self.next_report(s, "wheel")["taken"])
            self.no_report(s, "resize")
            s.x("xdotool", "keydown", "ctrl", "click", "5", "keyup", "ctrl")
            self.assertFalse(self.next_report(s, "wheel")["taken"])
            self.assertGreater(self.next_report(s, "resize")["width"], full[0])
            self.key(s, "ctrl+0")
            self.assertEqual(self.next_report(s, "resize")["width"], full[0])
            self.key(s, "ctrl+p")
            self.assertTrue(self.next_report(s, "key")["taken"])
            time.sleep(1.5)
            self.assertEqual(program.windows(), [window])
            self.key(s, "ctrl+p")
            self.assertFalse(self.next_report(s, "key")["taken"])
            dialog = wait_for(lambda: [w for w in program.windows() if w != window], 20,
                              what="the print dialog")[0]
            program.close(dialog)
            wait_for(lambda: program.windows() == [window], 20, what="the print dialog to close")

            # Notifications: asked in the info bar, granted, shown by the
            # desktop; a click on one brings the window forward.
            self.click(s, window, 0)
            self.answer_prompt(s, window, "alt+a")
            self.assertEqual(self.next_report(s, "notify")["result"], "granted")
            shown = wait_for(lambda: s.notifications(), 20, what="the desktop notification")
            self.assertEqual((shown[0]["summary"], shown[0]["body"]), ("Atelier", "Patron enregistré"))
            s.x("xdotool", "windowminimize", str(window))
            wait_for(lambda: program.windows() == [], 10, what="the window minimised")
            s.invoke_notification(shown[0]["id"])
            wait_for(lambda: program.windows() == [window], 20, what="the window brought forward")
            s.x("xdotool", "windowactivate", "--sync", str(window))

            # The clipboard, allowed, gives what another program copied.
            self.click(s, window, 1)
            self.answer_prompt(s, window, "alt+a")
            self.assertEqual(self.next_report(s, "clipboard"), {"origin": s.standin.origin, "event": "clipboard",
                                                                "value": CLIPBOARD_TEXT})

            # Another secure origin asks the same: its own question; refused.
            self.click(s, window, 2)
            self.assertEqual(self.next_report(s, "load")["origin"], f"http://localhost:{s.port}")
            self.click(s, window, 0)
            self.answer_prompt(s, window, "alt+r")
            self.assertEqual(self.next_report(s, "notify")["result"], "denied")

            # A page on another computer over http: refused, never asked.
            if insecure:
                self.click(s, window, 2)
                self.assertEqual(self.next_report(s, "load")["origin"], insecure.url.rstrip("/"))
                self.click(s, window, 0)
                self.assertIn(self.next_report(s, "notify")["result"], ("denied", "absent"))
                self.click(s, window, 1)
                self.assertIn("error", self.next_report(s, "clipboard"))
                self.assertFalse(self.bar_shown(s, window))

            program.close(window)
            self.assertEqual(program.wait_exit(), 0)

            # The second start: decisions and the private file are still there.
            program = s.start()
            window = program.wait_window()
            loaded = self.next_report(s, "load")
            self.assertEqual(loaded["origin"], s.standin.origin)
            self.assertEqual(loaded["permission"], "granted")
            self.assertEqual(loaded["before"], {"value": "devant, dos, manche"})
            self.click(s, window, 0)
            self.assertEqual(self.next_report(s, "notify")["result"], "granted")
            self.assertFalse(self.bar_shown(s, window))
            wait_for(lambda: len(s.notifications()) == 2, 20, what="the second notification")
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
