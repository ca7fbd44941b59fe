"""The page bridge in the real window: which pages may call which commands.

Runs the test build, whose embedded files are tests/e2e/pages/ in place of
the launcher. Its index.html (local, window "main") calls the bridge and
reports to the stand-in, embeds a cross-origin frame from the stand-in that
tries every way to the bridge, then navigates to the stand-in's remote page,
which tries the bridge too.
"""

import time
import unittest

from harness import Session

REFUSED = "Command {} not allowed by ACL"

# A frame on another origin, inside the local page. It looks for the bridge
# everywhere it could be and tries each route with a call that would be
# visible to the local page's listener.
FRAME = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"></head><body>frame<script>
const found = {page: "frame"};
const call = JSON.stringify({key: "plugin:event|emit", args: {event: "probe", payload: {from: "frame"}}});
found.ownEntryPoint = typeof window.__cadre_ipc;
try { found.parentEntryPoint = typeof parent.__cadre_ipc; } catch (e) { found.parentEntryPoint = e.name; }
found.webkit = typeof window.webkit;
try {
  window.webkit.messageHandlers.cadre.postMessage({href: "cadre://localhost/index.html", message: call});
  found.posted = true;
} catch (e) { found.posted = e.name; }
try {
  parent.dispatchEvent(new CustomEvent("__cadre_call", {detail: "1\\n" + call}));
  found.dispatched = true;
} catch (e) { found.dispatched = e.name; }
parent.postMessage({key: "plugin:event|emit", args: {event: "probe", payload: {from: "frame"}}}, "*");
parent.postMessage("1\\n" + call, "*");
fetch("/report", {method: "POST", body: JSON.stringify(found)});
</script></body></html>
"""

REMOTE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Atelier</title></head><body><script>
const outcome = async (key) => {
  if (typeof window.__cadre_ipc !== "function") return {ok: false, error: "no entry point"};
  try { return {ok: true, value: await window.__cadre_ipc(key)}; }
  catch (e) { return {ok: false, error: e.message}; }
};
(async () => {
  const r = {page: "remote", href: location.href};
  r.title = await outcome("plugin:window|title");
  r.version = await outcome("plugin:app|version");
  fetch("/report", {method: "POST", body: JSON.stringify(r)});
})();
</script></body></html>
"""


class Bridge(unittest.TestCase):
    def test_local_page_frame_and_remote_page(self):
        with Session() as session:
            html = {"Content-Type": "text/html; charset=utf-8"}
            session.standin.route("/frame.html", body=FRAME, headers=html)
            session.standin.route("/app/bridge.html", body=REMOTE, headers=html)
            program = session.start()
            window = program.wait_window()

            local = session.standin.wait_report(lambda r: r.get("page") == "local", timeout=60)
            self.assertNotIn("crashed", local)
            self.assertTrue(local["href"].startswith("cadre://localhost/"), local["href"])
            self.assertFalse(local["entryPointEnumerable"])
            self.assertEqual(local["defaultWorldHandlers"], "undefined")

            self.assertEqual(local["title"], {"ok": True, "value": "Ourdin"})
            self.assertEqual(local["version"], {"ok": True, "value": "1.2.1"})
            self.assertEqual(local["name"], {"ok": True, "value": "Ourdin"})
            for key, field in (("plugin:window|set_title", "setTitle"), ("plugin:window|close", "close")):
                self.assertEqual(local[field],
                                 {"ok": False, "error": REFUSED.format(key), "isError": True})
            self.assertEqual(local["join"], {"ok": True, "value": "a/c/d.txt"})
            self.assertFalse(local["imageNew"]["ok"])
            self.assertIn("creates no images", local["imageNew"]["error"])

            identifier = "1.0.0.127.app"  # from the stand-in's address
            screen = {"position": {"x": 0, "y": 0}, "size": {"width": 1920, "height": 1080}}
            answered = {
                "identifier": identifier,
                "bundleType": "deb",
                "shellVersion": "0.1.0",
                "multipleWindows": True,
                "windows": ["main"],
                "webviews": [{"label": "main", "windowLabel": "main"}],
                "webviewSize": {"width": 1280, "height": 800},
                "webviewPosition": {"x": 0, "y": 0},
                "scaleFactor": 1,
                "monitorOffScreen": None,
                "resizable": True,
                "visible": True,
                "decorated": True,
                "fullscreen": False,
                "minimized": False,
                "appLocalData": f"{session.data_home}/{identifier}/b",
                "dirname": "/x/y",
                "basename": "z.tar",
                "extname": ".gz",
                "normalize": "/x/z",
                "isAbsolute": False,
                "resolve": "/z",
            }
            refused = {
                "otherWindow": "no window with label \"main2\"",
                "activityName": "an activity name does not exist on this platform",
                "menuNew": "this program creates no menus",
                "trayNew": "this program creates no tray icons",
                "resourcesClose": "this program creates no resources that could be closed",
                "unknownDirectory": "unknown or unavailable directory \"nowhere\"",
            }
            queries = local["queries"]
            for name, value in answered.items():
                with self.subTest(query=name):
                    self.assertEqual(queries[name], {"ok": True, "value": value})
            for name, error in refused.items():
                with self.subTest(query=name):
                    self.assertEqual(queries[name], {"ok": False, "error": error, "isError": True})
            self.assertEqual(len(queries["monitors"]["value"]), 1)
            self.assertLessEqual(screen.items(), queries["monitors"]["value"][0].items())
            self.assertEqual(queries["monitorAtOrigin"]["value"], queries["monitors"]["value"][0])

            for name, result in local["malformed"].items():
                with self.subTest(malformed=name):
                    self.assertFalse(result["ok"], result)
                    self.assertTrue(result["isError"], result)
                    self.assertTrue(result["error"], result)
            malformed = local["malformed"]
            self.assertIn("key", malformed["keyNumber"]["error"])
            self.assertIn("arguments must be an object", malformed["argsString"]["error"])
            self.assertIn("\"paths\"", malformed["wrongArgType"]["error"])
            self.assertEqual(malformed["unknownCommand"]["error"],
                             REFUSED.format("plugin:window|no_such_command"))
            self.assertIn("too large", malformed["huge"]["error"])
            self.assertEqual(local["afterMalformed"], {"ok": True, "value": "Ourdin"})

            self.assertTrue(local["listen"]["ok"], local["listen"])
            self.assertEqual(local["events"], [{"from": "page"}, {"from": "page-to-main"}])
            self.assertEqual(local["eventsAfterUnlisten"], 2)

            self.assertEqual(local["maximizedBefore"], {"ok": True, "value": False})
            self.assertEqual(local["maximizedAfter"], {"ok": True, "value": True})
            self.assertEqual(local["innerSize"]["value"], {"width": 1280, "height": 800})

            self.assertIsNone(local["cspHeader"])
            self.assertFalse(local["prototypeFrozen"])
            self.assertEqual(local["titleAtEnd"], {"ok": True, "value": "Ourdin"})

            frame = session.standin.wait_report(lambda r: r.get("page") == "frame")
            self.assertEqual(frame["ownEntryPoint"], "undefined")
            self.assertEqual(frame["parentEntryPoint"], "SecurityError")
            self.assertEqual(frame["webkit"], "undefined")
            self.assertNotEqual(frame["posted"], True)
            self.assertEqual(frame["dispatched"], "SecurityError")

            remote = session.standin.wait_report(lambda r: r.get("page") == "remote")
            self.assertEqual(remote["href"], session.standin.origin + "/app/bridge.html")
            self.assertEqual(remote["title"],
                             {"ok": False, "error": REFUSED.format("plugin:window|title")})
            self.assertEqual(remote["version"],
                             {"ok": False, "error": REFUSED.format("plugin:app|version")})

            # The refused calls changed nothing: same title, window still open.
            time.sleep(0.5)
            self.assertEqual(session.title(window), "Ourdin")
            self.assertIsNone(program.process.poll())
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
