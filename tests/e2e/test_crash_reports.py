"""Crash reports: a real fault leaves one report, the next start asks, and
the answer sends it to a collector on loopback or deletes it."""

import email.parser
import glob
import http.server
import os
import shutil
import signal
import threading
import time
import unittest
import urllib.parse

from harness import Session, kill_render_processes, wait_for

CRASH_URL = os.environ.get("OURDIN_CRASH_URL", "")


class Collector:
    """A crash collector on loopback that keeps every POST it gets."""

    def __init__(self, url):
        address = urllib.parse.urlsplit(url)
        self.path = address.path
        self.posts = []
        collector = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                collector.posts.append((self.path, self.headers.get("Content-Type", ""), self.rfile.read(length)))
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer((address.hostname, address.port), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def form_fields(content_type, body):
    """The multipart form's fields by name (values as bytes)."""
    message = email.parser.BytesParser().parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\nMIME-Version: 1.0\r\n\r\n" + body)
    if not message.is_multipart():
        raise AssertionError(f"not a multipart form: {content_type}")
    return {part.get_param("name", header="content-disposition"): part.get_payload(decode=True)
            for part in message.get_payload()}


def report_threads(text):
    """The report's threads in order: dicts of id, name, state and the file
    names of the modules their frames fall in (None outside any module)."""
    lines = text.splitlines()
    modules = [line.split(" ", 2)[2] for line in lines if line.startswith("module ")]
    threads = []
    for line in lines:
        key, _, rest = line.partition(" ")
        if key == "thread":
            threads.append({"id": int(rest), "name": "", "state": "", "modules": []})
        elif key in ("name", "state") and threads:
            threads[-1][key] = rest
        elif key == "frame":
            module = rest.split()[0]
            threads[-1]["modules"].append(None if module == "-" else os.path.basename(modules[int(module)]))
    return threads


class CrashReports(unittest.TestCase):
    def setUp(self):
        self.session = Session().__enter__()
        self.addCleanup(self.session.__exit__, None, None, None)
        # The program runs from inside the home folder, so that its own path
        # is one the report must not give away.
        program = os.path.join(self.session.home, "bin", "ourdin")
        os.makedirs(os.path.dirname(program))
        shutil.copy2(self.session.exe, program)
        self.session.exe = program

    def reports(self):
        return sorted(glob.glob(os.path.join(self.session.data_home, "*", "crash-reports", "*.report")))

    def crash(self, how="segv"):
        program = self.session.start(env={"OURDIN_TEST_CRASH": how})
        status = program.wait_exit(60)
        expected = {"segv": -signal.SIGSEGV, "abort": -signal.SIGABRT, "terminate": -signal.SIGABRT}[how]
        self.assertEqual(status, expected, program.stderr())
        return program

    def question(self, program):
        """Waits for the question over the program's window; returns it."""
        wait_for(lambda: len(program.windows()) == 2, 30, what="the crash-report question")
        windows = program.windows()
        time.sleep(0.5)
        # The dialog is the smaller of the two.
        return min(windows, key=lambda w: self.session.geometry(w)[2] * self.session.geometry(w)[3])

    def answer(self, program, keys):
        dialog = self.question(program)
        self.session.x("xdotool", "windowactivate", "--sync", str(dialog))
        for key in keys:
            self.session.x("xdotool", "key", "--clearmodifiers", key)
            time.sleep(0.2)
        wait_for(lambda: len(program.windows()) == 1, 20, what="the question to go")

    def test_a_real_fault_leaves_one_report_without_the_home_folder(self):
        program = self.crash("segv")
        reports = self.reports()
        self.assertEqual(len(reports), 1, reports)
        with open(reports[0], encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith("cadre-crash-report 1\nkind signal\nsignal 11\nreason SIGSEGV\n"), text)
        self.assertIn(f"version {os.environ['OURDIN_VERSION']}\n", text)
        self.assertNotIn(self.session.home, text)
        # The program's own module, by its build id, under "~".
        program_line = [line for line in text.splitlines() if line.endswith(" ~/bin/ourdin")]
        self.assertEqual(len(program_line), 1, text)
        self.assertRegex(program_line[0], r"^module [0-9a-f]{40} ")
        index = text.splitlines().index(program_line[0]) - text.splitlines().index(
            next(line for line in text.splitlines() if line.startswith("module ")))
        # The fault is in the program: its first frame names its module.
        frames = [line for line in text.splitlines() if line.startswith("frame ")]
        self.assertEqual(frames[0].split()[1], str(index), text)

        # The crashing main thread first, then the others (GLib's and the
        # engine's), which walked their own stacks: library frames.
        threads = report_threads(text)
        self.assertEqual((threads[0]["id"], threads[0]["state"]), (program.pid, "crashed"), text)
        self.assertIn("ourdin", threads[0]["modules"], text)
        others = threads[1:]
        self.assertEqual(len({t["id"] for t in threads}), len(threads), text)
        answered = [t for t in others if t["state"] == "answered"]
        self.assertTrue(answered, text)
        self.assertTrue(any("libc.so.6" in t["modules"] and any(m and m.startswith("libglib-2.0") for m in t["modules"])
                            for t in answered), text)

    def test_a_fault_after_the_page_loaded_passes_through_the_engines_handlers(self):
        # By then the web engine has handlers of its own in the program.
        program = self.session.start(env={"OURDIN_TEST_CRASH": "segv-later"})
        program.wait_window()
        self.session.standin.wait_request("/app/")
        self.assertEqual(program.wait_exit(60), -signal.SIGSEGV, program.stderr())
        reports = self.reports()
        self.assertEqual(len(reports), 1, reports)
        with open(reports[0], encoding="utf-8") as f:
            text = f.read()
        self.assertIn("kind signal\nsignal 11\n", text)
        # The fault is on a thread of its own; the main thread, in GTK's
        # main loop meanwhile, answered with its stack: GLib's loop called
        # from the program.
        threads = report_threads(text)
        self.assertEqual(threads[0]["state"], "crashed", text)
        self.assertNotEqual(threads[0]["id"], program.pid, text)
        main = [t for t in threads if t["id"] == program.pid]
        self.assertEqual(len(main), 1, text)
        self.assertEqual((main[0]["name"], main[0]["state"]), ("ourdin", "answered"), text)
        self.assertIn("ourdin", main[0]["modules"], text)
        self.assertTrue(any(m and m.startswith("libglib-2.0") for m in main[0]["modules"]), text)

    def test_terminate_and_abort_are_reported_too(self):
        self.crash("terminate")
        self.crash("abort")
        kinds = []
        for path in self.reports():
            with open(path, encoding="utf-8") as f:
                kinds.append(f.read().splitlines()[1])
        self.assertEqual(sorted(kinds), ["kind signal", "kind terminate"])

    @unittest.skipUnless(CRASH_URL.startswith("http://127.0.0.1"), "no loopback crash address compiled in")
    def test_send_posts_the_report_once_and_a_crash_loop_asks_once(self):
        collector = Collector(CRASH_URL)
        self.addCleanup(collector.close)
        self.crash("segv")
        self.crash("segv")
        self.assertEqual(len(self.reports()), 2)

        # Left unanswered (the program ends meanwhile): not asked again today.
        first = self.session.start()
        self.question(first)
        first.kill()
        second = self.session.start()
        second.wait_window()
        time.sleep(3)
        self.assertEqual(len(second.windows()), 1, "asked a second time")
        second.kill()

        # The next day: one question, "Envoyer" with the choice remembered.
        state = glob.glob(os.path.join(self.session.data_home, "*", "crash-reports", "state"))[0]
        with open(state, "w") as f:
            f.write(f"asked {int(time.time()) - 2 * 86400}\n")
        third = self.session.start()
        self.answer(third, ["alt+r", "alt+e"])
        wait_for(lambda: collector.posts, 20, what="the report to be posted")
        wait_for(lambda: not self.reports(), 10, what="the sent report to be deleted")
        self.assertEqual(len(collector.posts), 1)
        path, content_type, body = collector.posts[0]
        self.assertEqual(path, urllib.parse.urlsplit(CRASH_URL).path)
        fields = form_fields(content_type, body)
        self.assertEqual(set(fields), {"prod", "ver", "platform", "process_type", "guid", "upload_file_minidump"})
        self.assertEqual(fields["prod"], b"Ourdin")
        self.assertEqual(fields["ver"].decode(), os.environ["OURDIN_VERSION"])
        self.assertEqual(fields["platform"], b"linux")
        self.assertEqual(fields["process_type"], b"browser")
        self.assertRegex(fields["guid"].decode(), r"^[0-9a-f]{32}$")
        self.assertTrue(fields["upload_file_minidump"].startswith(b"cadre-crash-report 1\nkind signal\n"))
        self.assertNotIn(self.session.home.encode(), body)
        third.kill()
        with open(state) as f:
            self.assertIn("choice always", f.read())

    @unittest.skipUnless(CRASH_URL.startswith("http://127.0.0.1"), "no loopback crash address compiled in")
    def test_do_not_send_deletes_the_report(self):
        collector = Collector(CRASH_URL)
        self.addCleanup(collector.close)
        self.crash("segv")
        program = self.session.start()
        self.answer(program, ["alt+n"])
        wait_for(lambda: not self.reports(), 10, what="the report to be deleted")
        time.sleep(1)
        self.assertEqual(collector.posts, [])
        program.kill()

    def test_the_web_process_crash_is_recorded_with_its_reason(self):
        program = self.session.start()
        program.wait_window()
        self.session.standin.wait_request("/app/")
        self.assertGreater(kill_render_processes(program), 0)
        try:
            wait_for(lambda: self.reports(), 20, what="the web process report")
        except AssertionError:
            raise AssertionError(program.stderr()) from None
        with open(self.reports()[0], encoding="utf-8") as f:
            text = f.read()
        self.assertIn("kind web-process\n", text)
        self.assertIn("reason crashed\n", text)
        # The page's origin (here the embedded launcher's scheme), nothing past it.
        self.assertRegex(text, r"\norigin [a-z]+:(//[^/\s]+)?\n")
        self.assertNotIn("index.html", text)
        self.assertNotIn("/app/", text)
        program.kill()


if __name__ == "__main__":
    unittest.main()
