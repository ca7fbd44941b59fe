"""After its render process dies, a local page still reaches the bridge and
a remote page is still refused it.

Runs the test build, whose local page calls the bridge, then moves on to the
stand-in's remote page, which tries the bridge too (see test_bridge.py).
"""

import unittest

from harness import Session, kill_render_processes
from test_bridge import FRAME, REFUSED, REMOTE


class RecoveredBridge(unittest.TestCase):
    def test_bridge_after_a_crash(self):
        with Session() as s:
            html = {"Content-Type": "text/html; charset=utf-8"}
            s.standin.route("/frame.html", body=FRAME, headers=html)
            s.standin.route("/app/bridge.html", body=REMOTE, headers=html)
            program = s.start()
            window = program.wait_window()
            # The local page is half-way through its checks once it loads the
            # frame: it reports only at their end, so what it reports comes
            # from its run after the crash.
            s.standin.wait_request("/frame.html", timeout=60)
            self.assertGreater(kill_render_processes(program), 0)
            s.standin.wait_request("/frame.html", count=2, timeout=60)

            local = s.standin.wait_report(lambda r: r.get("page") == "local", timeout=60)
            self.assertNotIn("crashed", local)
            self.assertEqual(local["title"], {"ok": True, "value": "Ourdin"})
            self.assertEqual(local["version"], {"ok": True, "value": "1.2.1"})
            self.assertEqual(local["setTitle"], {"ok": False, "error": REFUSED.format("plugin:window|set_title"),
                                                 "isError": True})
            self.assertEqual(local["events"], [{"from": "page"}, {"from": "page-to-main"}])

            remote = s.standin.wait_report(lambda r: r.get("page") == "remote")
            self.assertEqual(remote["version"], {"ok": False, "error": REFUSED.format("plugin:app|version")})
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
