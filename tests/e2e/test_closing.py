"""Closing runs the page's `beforeunload` and asks the user when the page
wants to stay; a page that never answers cannot hold the window, and one
busy in `beforeunload` without asking holds it only while busy; a page busy
for a long while gets a question instead of a reload. A running download is
asked about; given up, it leaves nothing behind; ending while asked about, it
lets the close go on. A second signal during a close ends the program. A
logout is answered from the page's `beforeunload` and the running
downloads without closing anything, and ends the program once the session
ends. A page's alert, confirm or prompt is the window's own dialog, answered
from the keyboard; a close while one is up answers it as cancelled and goes
on to the page's `beforeunload`, rather than waiting out the bound for a
hung page.

The stand-in serves the application's page: a blue page that counts clicks
and reports the count, so that a reload (the count back to 0, a second
"ready") would show.
"""

import os
import signal
import threading
import time
import unittest
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from PIL import Image

from harness import Session, wait_for

HTML = {"Content-Type": "text/html; charset=utf-8"}
BLUE = (0, 0, 255)

PAGE = """<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body style="margin:0;height:100vh;background:#0000ff">
<script>
let count = 0;
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)}).catch(() => {});
addEventListener("click", () => {
  count += 1;
  report({count});
  if (count === BUSY_AT) {
    const end = Date.now() + 20000;
    while (Date.now() < end) {}
    report({count, busy: "over"});
  }
  ON_CLICK
});
BEFOREUNLOAD
report({ready: true});
</script></body></html>
"""

# It takes longer to decide than the engine's own wait for an answer (50 ms),
# after which the engine reports the page as closing.
DOWNLOAD_PAGE = """<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body style="margin:0;height:100vh"><script>
addEventListener("click", () => { location.href = "ADDRESS"; });
fetch("/report", {method: "POST", body: JSON.stringify({ready: true})});
</script></body></html>
"""

ASKS_TO_STAY = ('addEventListener("beforeunload", (event) => { const end = Date.now() + 300; '
                'while (Date.now() < end) {} event.preventDefault(); event.returnValue = ""; });')
NEVER_ANSWERS = 'addEventListener("beforeunload", () => { for (;;) {} });'
# Saves its work, say, and has no objection to being left.
BUSY_WITHOUT_ASKING = 'addEventListener("beforeunload", () => { const end = Date.now() + MS; while (Date.now() < end) {} });'


# Each click opens the next of the page's dialogs in `KINDS` and reports what
# it returned (undefined as a string, for JSON).
DIALOGS = """const kind = KINDS[count - 1];
  if (kind) {
    const value = kind === "alert" ? alert("Patron enregistr\u00e9.")
        : kind === "confirm" ? confirm("Supprimer le patron ?") : prompt("Nom du patron :", "Robe");
    report({kind, value: value === undefined ? "undefined" : value});
  }"""
CANCELLED = {"alert": "undefined", "confirm": False, "prompt": None}

# A close as the user asks for it, and as the end of the session does.
CLOSERS = (("close box", lambda program, window: program.close(window)),
           ("SIGTERM", lambda program, window: program.process.send_signal(signal.SIGTERM)))


def dialogs_page(kinds, beforeunload=""):
    return page(beforeunload, on_click=DIALOGS.replace("KINDS", repr(list(kinds))))


def page(beforeunload="", busy_at=0, on_click=""):
    return (PAGE.replace("BEFOREUNLOAD", beforeunload).replace("BUSY_AT", str(busy_at))
            .replace("ON_CLICK", on_click))


class SlowDownload:
    """A second server whose one file starts and then waits, so that a
    download stays running until `release()`."""

    def __enter__(self):
        self.started = threading.Event()
        self.released = threading.Event()
        outer = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Disposition", 'attachment; filename="grand.bin"')
                self.send_header("Content-Length", str(2 * 65536))
                self.end_headers()
                self.wfile.write(b"\0" * 65536)
                self.wfile.flush()
                outer.started.set()
                outer.released.wait(120)
                try:
                    self.wfile.write(b"\0" * 65536)
                except OSError:
                    pass

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}/grand.bin"
        return self

    def release(self):
        self.released.set()

    def __exit__(self, *exc):
        self.release()
        self.server.shutdown()
        self.server.server_close()
        return False


class Closing(unittest.TestCase):
    def start(self, s, body):
        s.standin.route("/app/", body=body, headers=HTML)
        program = s.start()
        window = program.wait_window()
        s.standin.wait_report(lambda r: r.get("ready"), timeout=60)
        return program, window

    def click(self, s, window, count):
        s.x("xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1")
        s.standin.wait_report(lambda r: r.get("count") == count and "busy" not in r)

    def question(self, program, window):
        """The question the program puts over its window."""
        others = wait_for(lambda: [w for w in program.windows() if w != window], 20, what="a question")
        self.assertEqual(len(others), 1, others)
        return others[0]

    def answer(self, s, dialog, keys):
        s.x("xdotool", "windowactivate", "--sync", str(dialog))
        s.x("xdotool", "key", "--clearmodifiers", *keys.split())

    def test_a_page_that_asks_to_stay_keeps_its_state_until_the_user_leaves(self):
        with Session() as s:
            program, window = self.start(s, page(ASKS_TO_STAY))
            # Engines put the question only to a page the user has used.
            self.click(s, window, 1)

            program.close(window)
            self.answer(s, self.question(program, window), "alt+r")  # "Rester"
            wait_for(lambda: program.windows() == [window], 10, what="the question to go")
            self.assertIsNone(program.process.poll(), "the program ended although the user stayed")
            # The same page, with its count: it was neither left nor reloaded.
            self.click(s, window, 2)

            program.close(window)
            self.answer(s, self.question(program, window), "alt+q")  # "Quitter"
            self.assertEqual(program.wait_exit(), 0)
            self.assertEqual(len([r for r in s.standin.reports if r.get("ready")]), 1)

    def test_a_close_while_the_page_asks_to_stay_for_a_navigation_asks_in_its_place(self):
        # The page waits on the window's "Quitter cette page ?": it cannot
        # answer the close, and the bound for a hung page (5 s) must not end
        # the window under it, with the page's work.
        for closer, close in CLOSERS:
            with self.subTest(closer=closer), Session() as s:
                program, window = self.start(s, page(ASKS_TO_STAY,
                                                     on_click='if (count === 2) location.href = "/ailleurs";'))
                self.click(s, window, 1)
                s.x("xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1")
                navigation = self.question(program, window)
                close(program, window)
                time.sleep(7)
                self.assertIsNone(program.process.poll(), "the window ended under the page's question")
                # One question, the close's, in place of the navigation's.
                question = self.question(program, window)
                self.assertNotEqual(question, navigation, "the close was not taken up")
                self.answer(s, question, "alt+r")  # "Rester"
                wait_for(lambda: program.windows() == [window], 10, what="the question to go")
                time.sleep(1)
                self.assertIsNone(program.process.poll(), "the program ended although the user stayed")
                # Neither left nor reloaded: the count goes on from 2.
                self.click(s, window, 3)
                self.assertEqual(s.standin.requests_for("/ailleurs"), [], "the page was left")
                program.close(window)
                self.answer(s, self.question(program, window), "alt+q")  # "Quitter"
                self.assertEqual(program.wait_exit(timeout=20), 0)

    def page_dialog(self, s, program, window):
        """Clicks the page so that it opens its next dialog, and returns it:
        over the window, titled with the page's host only."""
        s.x("xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1")
        dialog = self.question(program, window)
        self.assertEqual(s.title(dialog), "127.0.0.1")
        self.assertIn(hex(window), s.x("xprop", "-id", str(dialog), "WM_TRANSIENT_FOR"))
        return dialog

    def test_the_pages_dialogs_are_answered_from_the_keyboard(self):
        cases = (("alert", "Return", "undefined"),
                 ("confirm", "Return", False),  # cancel is the default
                 ("confirm", "Escape", False),
                 ("confirm", "alt+o", True),
                 ("prompt", "Return", "Robe"),  # the page's text, as it was
                 ("prompt", "Escape", None),
                 ("prompt", "ctrl+a BackSpace Return", ""))
        with Session() as s:
            program, window = self.start(s, dialogs_page([kind for kind, _, _ in cases] + ["prompt"]))
            for kind, keys, expected in cases:
                with self.subTest(kind=kind, keys=keys):
                    s.standin.reports.clear()
                    dialog = self.page_dialog(s, program, window)
                    self.answer(s, dialog, keys)
                    report = s.standin.wait_report(lambda r: r.get("kind") == kind)
                    self.assertEqual(report["value"], expected)
                    wait_for(lambda: program.windows() == [window], 10, what="the dialog to go")
            # Typed text comes back whole, accents included.
            s.standin.reports.clear()
            dialog = self.page_dialog(s, program, window)
            s.x("xdotool", "windowactivate", "--sync", str(dialog))
            s.x("xdotool", "key", "--clearmodifiers", "ctrl+a")
            s.x("xdotool", "type", "--delay", "50", "Jupe plissée")
            s.x("xdotool", "key", "--clearmodifiers", "Return")
            self.assertEqual(s.standin.wait_report(lambda r: r.get("kind") == "prompt")["value"],
                             "Jupe plissée")

    def test_a_close_while_the_page_shows_a_dialog_cancels_it_and_asks_for_the_page(self):
        # The page waits on its own dialog: it cannot answer the close, and
        # the bound for a hung page (5 s) must not end the window under it.
        for kind in ("alert", "confirm", "prompt"):
            for closer, close in CLOSERS:
                with self.subTest(kind=kind, closer=closer), Session() as s:
                    program, window = self.start(s, dialogs_page([kind], ASKS_TO_STAY))
                    self.page_dialog(s, program, window)
                    asked = time.monotonic()
                    close(program, window)
                    # The page's dialog goes, and the page asks to stay: the
                    # close's own question, over the window.
                    question = wait_for(lambda: [w for w in program.windows()
                                                 if w != window and s.title(w) != "127.0.0.1"],
                                        20, what="the close's question")[0]
                    time.sleep(max(0.0, asked + 7 - time.monotonic()))
                    self.assertIsNone(program.process.poll(), "the window ended under the page's dialog")
                    self.assertEqual(sorted(program.windows()), sorted([window, question]))
                    self.answer(s, question, "alt+r")  # "Rester"
                    report = s.standin.wait_report(lambda r: r.get("kind") == kind, timeout=10)
                    self.assertEqual(report["value"], CANCELLED[kind])
                    wait_for(lambda: program.windows() == [window], 10, what="the question to go")
                    program.close(window)
                    self.answer(s, self.question(program, window), "alt+q")  # "Quitter"
                    self.assertEqual(program.wait_exit(timeout=20), 0)

    def start_download(self, s, slow):
        program, window = self.start(s, DOWNLOAD_PAGE.replace("ADDRESS", slow.address))
        s.x("xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1")
        self.assertTrue(slow.started.wait(30), "the download did not start")
        # Running in the web view: its partial file is there.
        wait_for(lambda: [n for n in os.listdir(s.downloads) if n.endswith(".wkdownload")], 30,
                 what="the download to run")
        return program, window

    def assert_nothing_left(self, s):
        """Neither the claimed name nor the partial file of a download given
        up stays in Downloads."""
        try:
            wait_for(lambda: not os.listdir(s.downloads), 5, what="Downloads to be empty")
        except AssertionError as error:
            raise AssertionError(f"{error}; it holds {sorted(os.listdir(s.downloads))}") from None

    def test_a_running_download_is_the_users_to_give_up(self):
        with Session() as s, SlowDownload() as slow:
            program, window = self.start_download(s, slow)

            program.close(window)
            self.answer(s, self.question(program, window), "alt+a")  # "Attendre"
            wait_for(lambda: program.windows() == [window], 10, what="the question to go")
            self.assertIsNone(program.process.poll(), "the program ended while the user waited")

            program.close(window)
            self.answer(s, self.question(program, window), "alt+q")  # "Quitter"
            self.assertEqual(program.wait_exit(), 0)
            self.assert_nothing_left(s)

    def test_a_download_that_ends_while_asked_about_lets_the_close_go_on(self):
        with Session() as s, SlowDownload() as slow:
            program, window = self.start_download(s, slow)
            program.close(window)
            self.question(program, window)
            slow.release()
            # Nothing is left to ask: the question goes and the window closes.
            self.assertEqual(program.wait_exit(timeout=20), 0)
            self.assertEqual(os.listdir(s.downloads), ["grand.bin"])
            self.assertEqual(os.path.getsize(os.path.join(s.downloads, "grand.bin")), 2 * 65536)

    def test_a_second_signal_while_asked_ends_the_program_and_its_downloads(self):
        with Session() as s, SlowDownload() as slow:
            program, window = self.start_download(s, slow)
            # The end of the session, or Ctrl+C: the user is asked first...
            program.process.send_signal(signal.SIGTERM)
            self.question(program, window)
            # ...and a second signal insists.
            program.process.send_signal(signal.SIGINT)
            self.assertEqual(program.wait_exit(timeout=20), 0)
            self.assert_nothing_left(s)

    def registered(self, s):
        """The program's client, registered under its desktop entry's name so
        that the desktop can show whose work holds the logout."""
        app_id = os.path.basename(os.environ["OURDIN_DESKTOP_ENTRY"]).removesuffix(".desktop")
        # Other clients (the accessibility bus) register on the same bus.
        return wait_for(lambda: [r["client"] for r in s.session_calls("RegisterClient")
                                 if r["app_id"] == app_id], 20, what=f"the program to register as {app_id}")[0]

    def logout_answers(self, s, client):
        return [r for r in s.session_calls("EndSessionResponse") if r["client"] == client]

    def query_end_session(self, s, client):
        """The user chose "Log Out": the program's one answer to the query."""
        s.end_session("QueryEndSession")
        answers = wait_for(lambda: self.logout_answers(s, client), 10, what="an answer")
        time.sleep(1)
        self.assertEqual(len(self.logout_answers(s, client)), 1, "answered more than once")
        return answers[0]

    def test_a_logout_asks_the_user_only_for_unsaved_work(self):
        # The query decides nothing: the windows stay, with their pages, until
        # the session really ends, and a logout called off leaves all as it was.
        for name, beforeunload, must_decide in (("plain page", "", False),
                                                ("unsaved work", ASKS_TO_STAY, True)):
            with self.subTest(name), Session() as s:
                s.start_session_manager()
                program, window = self.start(s, page(beforeunload))
                client = self.registered(s)
                self.click(s, window, 1)

                answer = self.query_end_session(s, client)
                if must_decide:
                    self.assertEqual(answer, dict(answer, is_ok=False,
                                                  reason="Des modifications ou un t\u00e9l\u00e9chargement "
                                                         "en cours seraient perdus."))
                else:
                    self.assertEqual(answer, dict(answer, is_ok=True, reason=""))
                self.assertEqual(program.windows(), [window], "the query closed or asked something")

                s.end_session("CancelEndSession")
                time.sleep(1)
                self.assertEqual(program.windows(), [window])
                # The same page, with its count: neither left nor reloaded.
                self.click(s, window, 2)
                self.assertEqual(len([r for r in s.standin.reports if r.get("ready")]), 1)

                # The next logout goes through.
                self.query_end_session_again(s, client, must_decide)
                s.end_session("EndSession")
                self.assertEqual(program.wait_exit(timeout=20), 0)
                self.assertTrue(self.logout_answers(s, client)[-1]["is_ok"], "the end was not answered")

    def test_a_logout_while_the_page_shows_a_dialog_leaves_it_to_the_user(self):
        # The page cannot run its `beforeunload` while it waits on its
        # dialog, and what it asks may be about its work.
        with Session() as s:
            s.start_session_manager()
            program, window = self.start(s, dialogs_page(["confirm"]))
            client = self.registered(s)
            dialog = self.page_dialog(s, program, window)
            answer = self.query_end_session(s, client)
            self.assertFalse(answer["is_ok"], answer)
            self.assertEqual(sorted(program.windows()), sorted([window, dialog]))
            s.end_session("EndSession")
            self.assertEqual(program.wait_exit(timeout=20), 0)

    def query_end_session_again(self, s, client, must_decide):
        before = len(self.logout_answers(s, client))
        s.end_session("QueryEndSession")
        answers = wait_for(lambda: self.logout_answers(s, client)[before:], 10, what="a second answer")
        self.assertEqual(answers[0]["is_ok"], not must_decide, answers[0])

    def test_a_logout_with_a_running_download_leaves_it_to_the_user_then_ends_it(self):
        with Session() as s, SlowDownload() as slow:
            s.start_session_manager()
            program, window = self.start_download(s, slow)
            client = self.registered(s)
            answer = self.query_end_session(s, client)
            self.assertFalse(answer["is_ok"], answer)
            self.assertTrue(answer["reason"], answer)
            self.assertEqual(program.windows(), [window])
            # The user logs out anyway: the program ends, its download with it.
            s.end_session("EndSession")
            self.assertEqual(program.wait_exit(timeout=20), 0)
            self.assert_nothing_left(s)
            self.assertTrue(self.logout_answers(s, client)[-1]["is_ok"], "the end of the session was not answered")

    def test_a_busy_beforeunload_that_asks_nothing_does_not_hold_the_close(self):
        with Session() as s:
            for busy_ms in (0, 45, 300):
                with self.subTest(busy_ms=busy_ms):
                    program, window = self.start(s, page(BUSY_WITHOUT_ASKING.replace("MS", str(busy_ms))))
                    self.click(s, window, 1)
                    asked = time.monotonic()
                    program.close(window)
                    wait_for(lambda: not program.windows(), 30, interval=0.05, what="the window to close")
                    elapsed = time.monotonic() - asked
                    # Generous: the flow's bound for a page that never answers is 5 s.
                    self.assertLess(elapsed, 2.0, f"closing took {elapsed:.1f} s")
                    self.assertEqual(program.wait_exit(), 0)
                    s.standin.reports.clear()

    def test_a_page_that_never_answers_does_not_hold_the_window(self):
        with Session() as s:
            program, window = self.start(s, page(NEVER_ANSWERS))
            self.click(s, window, 1)
            program.close(window)
            # A guard against a hang, not a measure: the bound is a few seconds.
            self.assertEqual(program.wait_exit(timeout=30), 0)

    def test_a_busy_page_gets_a_question_and_keeps_its_state_when_the_user_waits(self):
        with Session() as s:
            program, window = self.start(s, page(busy_at=2))
            self.click(s, window, 1)
            s.x("xdotool", "mousemove", "--window", str(window), "400", "300", "click", "1")
            x, y, width, _ = s.geometry(window)
            shot = os.path.join(s.root, "shot.png")

            def top_is_blue():
                s.screenshot(shot)
                with Image.open(shot) as image:
                    pixel = image.convert("RGB").getpixel((x + width // 2, y + 8))
                return all(abs(a - b) < 40 for a, b in zip(pixel, BLUE))

            moves = iter(range(10**6))

            def bar_shown():
                # Input the silent page does not take is how the engine notices.
                s.x("xdotool", "mousemove", "--window", str(window), str(300 + next(moves) % 50), "300")
                return not top_is_blue()

            wait_for(bar_shown, 19, interval=0.5, what="the question about the silent page")
            self.assertIn("asking the user", program.stderr())
            s.x("xdotool", "windowactivate", "--sync", str(window))
            s.x("xdotool", "key", "--clearmodifiers", "alt+t")  # "Attendre" (Alt+A is the permission bar's "Autoriser")
            wait_for(top_is_blue, 10, what="the question to go")
            s.standin.wait_report(lambda r: r.get("busy") == "over", timeout=40)
            # Not reloaded: the count goes on.
            self.click(s, window, 3)
            self.assertEqual(len([r for r in s.standin.reports if r.get("ready")]), 1)
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
