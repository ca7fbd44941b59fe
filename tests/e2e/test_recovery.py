"""The window comes back by itself when its render process dies.

The web view's render processes are killed with signal 9, as a crash or the
kernel's out-of-memory killer would. The stand-in's application page tells
the stand-in each time it runs, and on each run uses the three policies and
the page bridge, so the test sees that all of them still work afterwards.
"""

import os
import time
import unittest

from PIL import Image

from harness import Session, kill_render_processes, wait_for
from test_window import ACCENT, count_pixels, near

BACKGROUND = (0x0B, 0x0B, 0x0C)

APP_PAGE = b"""<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body><h1>Atelier Ourdin</h1><script>
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
(async () => {
  const run = Math.random().toString(36).slice(2);
  let version;
  try { version = {ok: true, value: await window.__cadre_ipc("plugin:app|version")}; }
  catch (e) { version = {ok: false, error: e.message}; }
  await fetch("/report", {method: "POST", body: JSON.stringify({page: "app", run, version})});
  window.open("https://example.org/opened?" + run);
  const a = document.createElement("a");
  a.href = URL.createObjectURL(new Blob(["export " + run]));
  a.download = "recovered.txt";
  document.body.appendChild(a);
  a.click();
  await sleep(1000);
  location.href = "mailto:after@example.org";
})();
</script></body></html>
"""

HTML = {"Content-Type": "text/html; charset=utf-8"}


class Recovery(unittest.TestCase):
    def test_killed_render_process_reloads_the_page(self):
        with Session() as s:
            s.standin.route("/app/", body=APP_PAGE, headers=HTML)
            program = s.start()
            window = program.wait_window()

            def runs():
                return [r for r in s.standin.reports if r.get("page") == "app"]

            def opened_mail():
                return [a for a in s.opened() if a == ["mailto:after@example.org"]]

            wait_for(lambda: runs() and opened_mail() and os.path.exists(
                os.path.join(s.downloads, "recovered.txt")), 60, what="the application page's first run")
            self.assertGreater(kill_render_processes(program), 0)

            wait_for(lambda: len(runs()) == 2, 30, what="the application page after the crash")
            self.assertEqual(len(s.standin.requests_for("/app/")), 2)
            wait_for(lambda: len(opened_mail()) == 2, 30, what="the mail link after the crash")
            first, second = runs()
            self.assertNotEqual(first["run"], second["run"])
            # New windows still go out, downloads still land under free names,
            # and the remote page is still refused the bridge.
            opened = [a for a in s.opened() if a[0].startswith("https://example.org/opened?")]
            self.assertEqual(opened, [[f"https://example.org/opened?{r['run']}"] for r in (first, second)])
            path = os.path.join(s.downloads, "recovered (2).txt")
            wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > 0, 30, what="the second download")
            with open(path) as f:
                self.assertEqual(f.read(), "export " + second["run"])
            refused = {"ok": False, "error": "Command plugin:app|version not allowed by ACL"}
            self.assertEqual(first["version"], refused)
            self.assertEqual(second["version"], refused)

            self.assertIn("render process", program.stderr())
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)

    def test_repeated_crashes_end_on_the_launcher_then_the_stopped_page(self):
        with Session() as s:
            program = s.start()
            window = program.wait_window()
            s.standin.wait_request("/app/")
            # Three crashes in a row are reloaded...
            for count in (2, 3, 4):
                self.assertGreater(kill_render_processes(program), 0)
                s.standin.wait_request("/app/", count=count)
            # ...the fourth brings back the launcher, which probes the
            # application again; with the application down it stays there.
            s.standin.route("/app/version.json", status=503, body=b"down",
                            headers={"Access-Control-Allow-Origin": "*"})
            probes = len(s.standin.requests_for("/app/version.json"))
            self.assertGreater(kill_render_processes(program), 0)
            s.standin.wait_request("/app/version.json", count=probes + 1)
            time.sleep(2)
            self.assertEqual(len(s.standin.requests_for("/app/")), 4)

            x, y, width, height = s.geometry(window)
            shot = Image.open(s.screenshot(os.path.join(s.root, "launcher.png")))
            self.assertGreater(count_pixels(shot, (x, y, x + width, y + height), near(ACCENT)), 800,
                               "the launcher's offline state with its buttons")

            # One more at once: no reload loop, but a page of the window's own
            # in the launcher's dark look says so, with one button. It asks
            # nothing of the network.
            requests = len(s.standin.requests)
            self.assertGreater(kill_render_processes(program), 0)
            wait_for(lambda: "showing the stopped page" in program.stderr(), 10, what="the stopped page")
            time.sleep(3)
            self.assertEqual(len(s.standin.requests), requests)
            s.standin.route("/app/version.json", body=b'{"version":"1.0.0"}',
                            headers={"Access-Control-Allow-Origin": "*", "Content-Type": "application/json"})
            self.assertIsNone(program.process.poll())
            self.assertEqual(program.windows(), [window])
            x, y, width, height = s.geometry(window)
            client = (x, y, x + width, y + height)

            def stopped_page_shown():
                # A new render process paints it; on a loaded machine that
                # takes a while.
                shot = Image.open(s.screenshot(os.path.join(s.root, "stopped.png")))
                return count_pixels(shot, client, near(BACKGROUND, 6)) > width * height * 0.8 and shot

            shot = wait_for(stopped_page_shown, 30, interval=1, what="the stopped page in the launcher's dark look")
            accent = near(ACCENT)
            button = [(px, py) for py in range(y, y + height, 2) for px in range(x, x + width, 2)
                      if accent(shot.getpixel((px, py))[:3])]
            self.assertGreater(len(button), 400, "no \"Recharger\" button")
            self.assertLess(len(button), 2500, "more than one button")

            # Its button starts over from the launcher, which hands over to
            # the application again...
            left, right = min(p[0] for p in button), max(p[0] for p in button)
            top, bottom = min(p[1] for p in button), max(p[1] for p in button)
            s.x("xdotool", "mousemove", str((left + right) // 2), str((top + bottom) // 2), "click", "1")
            s.standin.wait_request("/app/", count=5)
            # ...with its reloads available again. The hand-over from the
            # launcher may still be moving the page to a new render process,
            # in which case a kill only ends the one it leaves: kill again
            # (with the count not cleared, no kill would reload at all).
            for attempt in range(3):
                self.assertGreater(kill_render_processes(program), 0)
                try:
                    s.standin.wait_request("/app/", count=6, timeout=10)
                    break
                except AssertionError:
                    if attempt == 2:
                        raise
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
