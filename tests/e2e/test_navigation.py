"""Mail and telephone links, other navigations and requests for new windows
in the real window: what reaches the fake xdg-open, whether the page stays,
and that the program never has a second window.

The stand-in's application page is replaced by a page of full-width rows
(links and buttons) that the test clicks with the real pointer, so that every
action is a user gesture. The page reports to the stand-in when it loads,
when it is left, what window.open returned, and when its probe row is
clicked: a probe answer with the first load's id shows that the same page is
still there.
"""

import html
import json
import time
import unittest

from harness import Session, wait_for

HTML = {"Content-Type": "text/html; charset=utf-8"}
ROW_HEIGHT = 40


def link(href, target=None):
    attributes = f' href="{html.escape(href)}"'
    if target:
        attributes += f' target="{target}"'
    return f"<a class=row{attributes}>{html.escape(href)}</a>"


def window_open(argument_js):
    """A button that calls window.open(argument_js) and reports the result."""
    call = f"window.open({argument_js})"
    return (f"<button class=row onclick='report({{opened: String({html.escape(call)})}})'>"
            f"{html.escape(call)}</button>")


PROBE = "<button class=row onclick='report({probe: ++probes})'>probe</button>"


def page(rows):
    return ("""<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Atelier</title><style>
body { margin: 0; font: 16px sans-serif; }
.row { display: block; box-sizing: border-box; width: 100%; height: 40px; margin: 0;
       padding: 0 10px; border: 0; border-bottom: 1px solid #ccc; background: #f4f4f4;
       font: inherit; line-height: 40px; text-align: left; color: #000; }
</style></head><body>
""" + "\n".join(rows) + """
<script>
const ID = Math.random().toString(36).slice(2);
let probes = 0;
const report = (data) =>
  fetch("/report", {method: "POST", body: JSON.stringify({...data, id: ID, href: location.href})});
const blob = URL.createObjectURL(new Blob(["<p>blob</p>"], {type: "text/html"}));
report({loaded: true});
addEventListener("pagehide", () => navigator.sendBeacon("/report", JSON.stringify({left: ID})));
</script></body></html>""").encode("utf-8")


class PageDriver:
    """Starts the program on a page of rows and clicks them."""

    def __init__(self, session, rows):
        self.s = session
        self.s.standin.route("/app/", body=page(rows), headers=HTML)
        self.program = session.start()
        self.window = self.program.wait_window()
        self.first_load = session.standin.wait_report(lambda r: r.get("loaded"))
        self.probes = 0

    def click(self, row):
        y = row * ROW_HEIGHT + ROW_HEIGHT // 2
        self.s.x("xdotool", "mousemove", "--window", str(self.window), "300", str(y), "click", "1")

    def assert_same_page_answers(self, probe_row):
        """The page that first loaded is still the one shown, and it works."""
        self.probes += 1
        self.click(probe_row)
        expected = {"probe": self.probes, "id": self.first_load["id"], "href": self.first_load["href"]}
        self.s.standin.wait_report(lambda r: r == expected, timeout=15)

    def loads(self):
        return [r for r in self.s.standin.reports if r.get("loaded")]

    def left(self):
        return [r for r in self.s.standin.reports if "left" in r]

    def opened_reports(self):
        return [r["opened"] for r in self.s.standin.reports if "opened" in r]


def settle():
    """Time for a stray child or window to show itself before asserting absence."""
    time.sleep(1.0)


class MailAndTelephoneLinks(unittest.TestCase):
    def test_links_go_outside_and_the_page_stays(self):
        cases = [
            ("mailto:someone@example.com?subject=Bonjour", "mailto:someone@example.com?subject=Bonjour"),
            ("MAILTO:x", "mailto:x"),
            ("tel:", "tel:"),
            ("tel:+33 0 00 00 00 00", "tel:+33 0 00 00 00 00"),
        ]
        rows = [link(href) for href, _ in cases] + [PROBE]
        probe_row = len(cases)
        with Session() as s:
            d = PageDriver(s, rows)
            expected = []
            for row, (href, handed_out) in enumerate(cases):
                d.click(row)
                expected.append([handed_out])
                wait_for(lambda: s.opened() == expected, 15, what=f"xdg-open for {href}")
                d.assert_same_page_answers(probe_row)
            settle()
            self.assertEqual(s.opened(), expected)
            self.assertEqual(d.loads(), [d.first_load])
            self.assertFalse(d.left())
            self.assertEqual(len(s.standin.requests_for("/app/")), 1)
            self.assertEqual(d.program.windows(), [d.window])


class OtherNavigations(unittest.TestCase):
    def test_other_schemes_are_not_caught(self):
        # The navigation proceeds: the web view leaves the page (for its own
        # error page, having nothing to show for these schemes), and nothing
        # reaches the opener. One program per address for that reason.
        for href in ("sms:+33000000000", "callto:someone", "telx:1", "tele:1"):
            with self.subTest(href=href), Session() as s:
                d = PageDriver(s, [link(href)])
                d.click(0)
                s.standin.wait_report(lambda r: r.get("left") == d.first_load["id"], timeout=15)
                settle()
                self.assertEqual(s.opened(), [])
                self.assertEqual(d.program.windows(), [d.window])

    def test_http_navigation_proceeds_in_the_window(self):
        with Session() as s:
            s.standin.route("/app/suite", body=b"""<!DOCTYPE html><script>
                fetch("/report", {method: "POST", body: JSON.stringify({arrived: location.href})});
                </script>""", headers=HTML)
            d = PageDriver(s, [link(s.standin.origin + "/app/suite")])
            d.click(0)
            s.standin.wait_report(lambda r: r.get("arrived") == s.standin.origin + "/app/suite")
            settle()
            self.assertEqual(s.opened(), [])
            self.assertEqual(d.program.windows(), [d.window])


class NewWindows(unittest.TestCase):
    def test_new_windows_are_refused_and_web_addresses_go_outside(self):
        sentinel = "https://example.com/sentinel"
        rows = [
            link("https://example.com/blank?a=1#b", target="_blank"),
            window_open(json.dumps("https://example.com/opened")),
            link("mailto:x@example.com", target="_blank"),
            window_open(""),
            window_open(json.dumps("about:blank")),
            window_open(json.dumps("javascript:void(0)")),
            window_open(json.dumps("data:text/html,<p>data</p>")),
            window_open("blob"),
            link("about:blank", target="_blank"),
            window_open(json.dumps(sentinel)),
        ]
        with Session() as s:
            d = PageDriver(s, rows + [PROBE])
            expected = []
            for row, handed_out in [(0, "https://example.com/blank?a=1#b"),
                                    (1, "https://example.com/opened"),
                                    (2, "mailto:x@example.com")]:
                d.click(row)
                expected.append([handed_out])
                wait_for(lambda: s.opened() == expected, 15, what=f"xdg-open for {handed_out}")
                self.assertEqual(d.program.windows(), [d.window])

            # Nothing for the rest: the sentinel, clicked last, must be the
            # only address that follows.
            for row in range(3, len(rows)):
                d.click(row)
            expected.append([sentinel])
            wait_for(lambda: s.opened()[-1:] == [[sentinel]], 15, what="xdg-open for the sentinel")
            d.assert_same_page_answers(len(rows))
            settle()
            self.assertEqual(s.opened(), expected)
            self.assertEqual(d.program.windows(), [d.window])
            # Every window.open call got null: no window was made for it.
            self.assertEqual(d.opened_reports(), ["null"] * 7)
            self.assertEqual(d.loads(), [d.first_load])
            self.assertFalse(d.left())

    def test_a_script_without_a_click_is_treated_like_a_link(self):
        # No user gesture: the request still reaches the new-window policy.
        script = ("<script>setTimeout(() => report({opened: String("
                  "window.open('https://example.com/sans-clic'))}), 300);</script>")
        with Session() as s:
            d = PageDriver(s, [script, PROBE])
            wait_for(lambda: s.opened() == [["https://example.com/sans-clic"]], 15,
                     what="xdg-open for the script's window")
            self.assertEqual(s.standin.wait_report(lambda r: "opened" in r)["opened"], "null")
            self.assertEqual(d.program.windows(), [d.window])


class Floods(unittest.TestCase):
    # What open_external lets through: a burst, then one per interval.
    BURST = 5
    INTERVAL = 2.0

    def test_a_page_cannot_flood_the_opener(self):
        # Without any user action, 100 requests for windows and 100 frames
        # sent to mail addresses: every window is refused and the page stays,
        # but only a burst and then a steady trickle reaches the opener.
        attempts = 200
        script = """<script>setTimeout(() => {
              let windows = 0;
              for (let i = 0; i < 100; i++) {
                if (window.open("https://example.com/flood/" + i) !== null) windows++;
              }
              for (let i = 0; i < 100; i++) {
                const frame = document.createElement("iframe");
                frame.style.display = "none";
                frame.src = "mailto:flood" + i + "@example.com";
                document.body.append(frame);
              }
              report({flooded: true, windows});
            }, 300);</script>"""
        after = "mailto:apres@example.com"
        with Session() as s:
            start = time.monotonic()
            d = PageDriver(s, [link(after), PROBE, script])
            flooded = s.standin.wait_report(lambda r: r.get("flooded"), timeout=60)
            self.assertEqual(flooded["windows"], 0)
            wait_for(lambda: len(s.opened()) >= self.BURST, 30, what="the burst")

            # Quiet: nothing more for longer than the interval, so no request
            # of the flood is still waiting for its turn.
            def quiet_for(seconds):
                count, since = len(s.opened()), time.monotonic()
                while time.monotonic() - since < seconds:
                    time.sleep(0.2)
                    if len(s.opened()) != count:
                        count, since = len(s.opened()), time.monotonic()
                return count

            flood_count = quiet_for(self.INTERVAL + 1.5)
            elapsed = time.monotonic() - start
            # Every process started by now was let through within `elapsed`.
            self.assertLessEqual(flood_count, self.BURST + int(elapsed / self.INTERVAL) + 1,
                                 f"{flood_count} openers in {elapsed:.1f}s")
            self.assertLess(flood_count, attempts)
            for handed_out in s.opened():
                self.assertTrue(handed_out[0].startswith(("https://example.com/flood/", "mailto:flood")),
                                handed_out)

            # Once the flood is over, a link the user clicks goes out again.
            d.click(0)
            wait_for(lambda: s.opened()[-1:] == [[after]], 15, what="xdg-open after the flood")
            d.assert_same_page_answers(1)
            self.assertEqual(d.loads(), [d.first_load])
            self.assertFalse(d.left())
            self.assertEqual(d.program.windows(), [d.window])


if __name__ == "__main__":
    unittest.main()
