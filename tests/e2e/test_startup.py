"""What a desktop sees of a start: startup notification, the window's class,
and the first frames of the window."""

import configparser
import os
import time
import unittest

from harness import Session, wait_for
from xwatch import MapWatch, StartupInfoWatch

LAUNCHER_BACKGROUND = (0x0B, 0x0B, 0x0C)


def desktop_entry():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.environ["OURDIN_DESKTOP_ENTRY"], encoding="utf-8")
    return entry["Desktop Entry"]


class StartupNotification(unittest.TestCase):
    def test_first_and_second_start_complete_their_ids(self):
        with Session() as s:
            watch = StartupInfoWatch(s.env["DISPLAY"])
            try:
                first = s.start(env={"DESKTOP_STARTUP_ID": "ourdin-test-first_TIME1000"})
                window = first.wait_window()
                wait_for(lambda: watch.removed("ourdin-test-first_TIME1000"), 20,
                         what="the first start's id to be completed")

                s.x("xdotool", "windowminimize", str(window))
                wait_for(lambda: not first.windows(), 10, what="the window to be minimised")
                second = s.start(env={"DESKTOP_STARTUP_ID": "ourdin-test-second_TIME2000"})
                self.assertEqual(second.wait_exit(), 0)
                wait_for(lambda: watch.removed("ourdin-test-second_TIME2000"), 20,
                         what="the running instance to complete the second start's id")
                wait_for(lambda: first.windows() == [window], 10, what="the first window shown again")
                # Each id is completed once, and no other start is reported.
                removed = [f.get("ID") for kind, f in watch.messages() if kind == "remove"]
                self.assertEqual(sorted(removed), ["ourdin-test-first_TIME1000", "ourdin-test-second_TIME2000"])
            finally:
                watch.close()

    def test_window_class_is_the_one_the_desktop_entry_names(self):
        # The one case in the C locale: the others run as a French desktop does.
        with Session(locale="C.UTF-8") as s:
            program = s.start()
            window = program.wait_window()
            out = s.x("xprop", "-id", str(window), "WM_CLASS")
            instance = out.split("=", 1)[1].split(",")[0].strip().strip('"')
            self.assertEqual(instance, desktop_entry()["StartupWMClass"])


def corner_pixels(width, height, data, size=64, step=4):
    """(r, g, b) of a grid of pixels in the four corners of a BGRX image."""
    for x0, y0 in ((0, 0), (width - size, 0), (0, height - size), (width - size, height - size)):
        for y in range(y0, y0 + size, step):
            for x in range(x0, x0 + size, step):
                b, g, r = data[(y * width + x) * 4:(y * width + x) * 4 + 3]
                yield r, g, b


class FirstFrames(unittest.TestCase):
    def test_no_light_frame_before_the_launcher_paints(self):
        # No window manager: the window maps at once and nothing else draws
        # in it. The launcher stays (the application does not answer).
        frames = []  # per frame: (light pixels, pixels of the launcher's colour)
        with Session(wm=False) as s:
            s.standin.route("/app/version.json", status=503, body=b"down",
                            headers={"Access-Control-Allow-Origin": "*"})
            watch = MapWatch(s.env["DISPLAY"])
            try:
                program = s.start()
                asked = []

                def look(width, height, data):
                    pixels = list(corner_pixels(width, height, data))
                    light = sum(1 for p in pixels if min(p) > 128)
                    launcher = sum(1 for p in pixels
                                   if all(abs(c - e) <= 6 for c, e in zip(p, LAUNCHER_BACKGROUND)))
                    frames.append((light, launcher == len(pixels)))
                    # Until the launcher has asked for the application, and
                    # half a second more.
                    if not asked and s.standin.requests_for("/app/version.json"):
                        asked.append(time.monotonic())
                    return not asked or time.monotonic() - asked[0] < 0.5

                watch.first_frames(program.pid, look)
            finally:
                watch.close()

        self.assertGreater(len(frames), 1)
        light_frames = [i for i, (light, _) in enumerate(frames) if light]
        self.assertEqual(light_frames, [], f"light pixels in frames {light_frames} of {len(frames)}")
        self.assertTrue(any(launcher for _, launcher in frames), "no frame showed the launcher's background")


if __name__ == "__main__":
    unittest.main()
