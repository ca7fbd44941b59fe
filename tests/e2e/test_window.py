"""Start-up, the main window, the profile and the end of the process."""

import os
import signal
import time
import unittest

from PIL import Image

from harness import Session, wait_for

SCREEN = (1920, 1080)
ACCENT = (0x26, 0x7A, 0xB2)


def count_pixels(image, box, predicate):
    region = image.crop(box).convert("RGB")
    return sum(1 for pixel in region.getdata() if predicate(pixel))


def near(colour, tolerance=24):
    return lambda p: all(abs(a - b) <= tolerance for a, b in zip(p, colour))


class MainWindow(unittest.TestCase):
    def test_window_hands_over_and_ends_with_status_zero(self):
        with Session() as s:
            program = s.start()
            window = program.wait_window()
            self.assertEqual(s.title(window), "Ourdin")
            x, y, width, height = s.geometry(window)
            self.assertEqual((width, height), (1280, 800))
            # Centred: the window is placed before the window manager adds its
            # decorations, so allow their size on the vertical axis.
            left, right, top, bottom = s.frame_extents(window)
            self.assertLessEqual(abs(x + width / 2 - SCREEN[0] / 2), 2 + max(left, right))
            self.assertLessEqual(abs(y + height / 2 - SCREEN[1] / 2), 2 + top + bottom)

            s.standin.wait_request("/app/version.json")
            s.standin.wait_request("/app/")
            self.assertEqual(len(program.windows()), 1)

            program.close(window)
            self.assertEqual(program.wait_exit(), 0)

    def test_minimum_size_and_maximise(self):
        with Session() as s:
            program = s.start()
            window = program.wait_window()
            s.x("xdotool", "windowsize", str(window), "500", "400")
            time.sleep(1)
            _, _, width, height = s.geometry(window)
            self.assertGreaterEqual(width, 900)
            self.assertGreaterEqual(height, 600)

            s.x("xdotool", "windowsize", str(window), "1500", "950")
            wait_for(lambda: s.geometry(window)[2:] == (1500, 950), 10, what="a larger size")

            s.x("wmctrl", "-i", "-r", hex(window), "-b", "add,maximized_vert,maximized_horz")
            wait_for(lambda: s.geometry(window)[2] > 1800 and s.geometry(window)[3] > 950, 10,
                     what="the maximised size")

    def test_offline_state_on_server_error(self):
        with Session() as s:
            s.standin.route("/app/version.json", status=503, body=b"down",
                            headers={"Access-Control-Allow-Origin": "*"})
            program = s.start()
            window = program.wait_window()
            s.standin.wait_request("/app/version.json")
            time.sleep(2)
            self.assertEqual(s.standin.requests_for("/app/"), [])

            x, y, width, height = s.geometry(window)
            client = (x, y, x + width, y + height)

            def offline_page_shown():
                with Image.open(s.screenshot(os.path.join(s.root, "offline.png"))) as image:
                    shot = image.convert("RGB")
                return count_pixels(shot, client, near(ACCENT)) > 800 and shot

            # Not a blank page: the accent-blue "Réessayer" button, and the white
            # still logo above the heading.
            shot = wait_for(offline_page_shown, 10, what="the offline page's button")
            logo_box = (x + width // 2 - 60, y + 150, x + width // 2 + 60, y + height // 2)
            self.assertGreater(count_pixels(shot, logo_box, near((255, 255, 255), 40)), 200)

    def test_page_title_leaves_window_title(self):
        with Session() as s:
            s.standin.route("/app/", body=b"""<!DOCTYPE html><title>Autre</title><script>
                document.title = "Titre de la page";
                fetch("/report", {method: "POST", body: JSON.stringify({title: document.title})});
                </script>""", headers={"Content-Type": "text/html"})
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r.get("title") == "Titre de la page")
            time.sleep(0.5)
            self.assertEqual(s.title(window), "Ourdin")

    def test_arguments_change_nothing(self):
        with Session() as s:
            program = s.start(args=["--help", "http://127.0.0.1:9/elsewhere", "-v"])
            window = program.wait_window()
            self.assertEqual(s.title(window), "Ourdin")
            self.assertEqual(s.geometry(window)[2:], (1280, 800))
            s.standin.wait_request("/app/")
            self.assertEqual(program.process.poll(), None)

    def test_profile_survives_a_restart(self):
        with Session() as s:
            s.standin.route("/app/", body=b"""<!DOCTYPE html><script>
                const before = {stored: localStorage.getItem("patron"), cookie: document.cookie};
                localStorage.setItem("patron", "robe");
                document.cookie = "atelier=ouvert; max-age=86400; path=/";
                fetch("/report", {method: "POST", body: JSON.stringify(before)});
                </script>""", headers={"Content-Type": "text/html"})
            first = s.start()
            window = first.wait_window()
            report = s.standin.wait_report()
            self.assertEqual(report, {"stored": None, "cookie": ""})
            time.sleep(1)  # storage is written asynchronously
            first.close(window)
            self.assertEqual(first.wait_exit(), 0)

            profile = os.path.join(s.data_home, "1.0.0.127.app")
            self.assertTrue(os.path.isdir(profile), os.listdir(s.data_home))
            self.assertTrue(os.path.isfile(os.path.join(profile, "cookies.sqlite")))

            second = s.start()
            second.wait_window()
            report = wait_for(lambda: len(s.standin.reports) >= 2 and s.standin.reports[1])
            self.assertEqual(report, {"stored": "robe", "cookie": "atelier=ouvert"})
            self.assertIn("atelier=ouvert", s.standin.requests_for("/app/")[-1].headers.get("Cookie", ""))

    def test_second_start_presents_the_first_window(self):
        with Session() as s:
            first = s.start()
            window = first.wait_window()
            s.x("xdotool", "windowminimize", str(window))
            wait_for(lambda: not first.windows(), 10, what="the window to be minimised")

            second = s.start()
            self.assertEqual(second.wait_exit(), 0)
            wait_for(lambda: first.windows() == [window], 10, what="the first window shown again")
            self.assertIsNone(first.process.poll())
            self.assertEqual(s.visible_windows(second.pid), [])

    def test_browser_keys(self):
        with Session() as s:
            page = b"""<!DOCTYPE html><body><a id="next" href="/app/suite">suite</a><script>
                addEventListener("pageshow", () => fetch("/report", {method: "POST",
                    body: JSON.stringify({shown: location.pathname})}));
                addEventListener("resize", () => fetch("/report", {method: "POST",
                    body: JSON.stringify({width: innerWidth})}));
                </script></body>"""
            s.standin.route("/app/", body=page, headers={"Content-Type": "text/html"})
            s.standin.route("/app/suite", body=page, headers={"Content-Type": "text/html"})
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r["shown"] == "/app/")
            s.x("xdotool", "windowactivate", "--sync", str(window))

            def key(name):
                s.x("xdotool", "key", "--clearmodifiers", name)

            def reports(path):
                return [r for r in s.standin.reports if r.get("shown") == path]

            def width():
                widths = [r["width"] for r in s.standin.reports if "width" in r]
                return widths[-1] if widths else 1280

            # Zoom changes the page's CSS width; Ctrl+0 restores it.
            key("ctrl+plus")
            wait_for(lambda: width() < 1250, what="zooming in with Ctrl+plus")
            key("ctrl+0")
            wait_for(lambda: width() == 1280, what="the normal zoom with Ctrl+0")
            key("ctrl+minus")
            wait_for(lambda: width() > 1300, what="zooming out with Ctrl+minus")
            key("ctrl+0")
            wait_for(lambda: width() == 1280, what="the normal zoom again")

            key("F5")
            wait_for(lambda: len(reports("/app/")) == 2, what="a reload with F5")
            key("ctrl+r")
            wait_for(lambda: len(reports("/app/")) == 3, what="a reload with Ctrl+R")

            # Go forward to a second page, then back and forward with the keys.
            key("Tab")
            key("Return")
            wait_for(lambda: reports("/app/suite"), what="the second page")
            key("alt+Left")
            wait_for(lambda: len(reports("/app/")) == 4, what="going back with Alt+Left")
            key("alt+Right")
            wait_for(lambda: len(reports("/app/suite")) == 2, what="going forward with Alt+Right")


class StartupFailure(unittest.TestCase):
    def test_no_display(self):
        with Session(wm=False) as s:
            program = s.start(drop_env=("DISPLAY", "WAYLAND_DISPLAY"))
            status = program.wait_exit()
            self.assertEqual(status, -signal.SIGABRT)
            self.assertTrue(program.stderr().startswith("Ourdin n'a pas pu démarrer: "),
                            program.stderr())


if __name__ == "__main__":
    unittest.main()
