"""A start on Wayland: the program under a headless weston, with no X display.

What cannot be checked here: where the window goes (on Wayland the
compositor places windows, and this one's kiosk shell fills the screen, so
the X tests' centring check has no counterpart), what it shows (the headless
backend renders nothing to capture), startup notification (weston 10 has no
activation protocol), and the user's close (the window decorations are the
program's own and nothing here can click them): the window is closed the way
the end of a session closes it, with SIGTERM.
"""

import signal
import unittest

from harness import Session


class Wayland(unittest.TestCase):
    def test_starts_hands_over_and_closes_with_status_zero(self):
        with Session(wayland=True) as s:
            self.assertNotIn("DISPLAY", s.env)
            program = s.start()
            s.standin.wait_request("/app/version.json")
            s.standin.wait_request("/app/")
            self.assertIsNone(program.process.poll(), program.stderr())

            program.process.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait_exit(), 0, program.stderr())
            with open(s.weston_log, encoding="utf-8", errors="replace") as log:
                self.assertNotIn("error", log.read().lower())


if __name__ == "__main__":
    unittest.main()
