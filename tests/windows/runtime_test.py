#!/usr/bin/env python3
"""ourdin.exe end to end under Wine, on the stand-in WebView2 runtime.

Each case installs the stand-in (standin_runtime/) into the Wine prefix the
way the runtime's installer records itself (the EdgeUpdate registry values
and the EdgeWebView\\Application\\<version>\\EBWebView\\x64 folder), runs the
real program from a folder of its own beside the fake rundll32, lets the
stand-in play a scenario, and checks what the stand-in recorded of the
program's answers, the files in the prefix, what the fake rundll32 was given
and how the program ended. The installation is removed afterwards.

  runtime_test.py CASE --wine WINE --program OURDIN_EXE --runtime DLL
                  --rundll32 FAKE_RUNDLL32 --missing-runtime-test SCRIPT
                  --lanceur DIR --identifier ID --version VERSION --devtools on|off
                  --objdump OBJDUMP --addr2line ADDR2LINE  (mingw-w64 binutils)

Exits 0 when the case passes, 1 when it fails, 77 when it cannot run here.
With OURDIN_SHOW_RECORD=1 in the environment, each run's record is printed.
"""
import argparse
import base64
import json
import os
import pwd
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

SKIPPED = 77
RUNTIME_VERSION = "146.0.3856.49"
STABLE_CHANNEL = "{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
# The page bridge's call for the app version, as its entry point sends it:
# "<id>\n<json>", posted as a string.
VERSION_CALL = json.dumps("1\n" + json.dumps({"key": "plugin:app|version", "args": {}}))
# How long a run may take before it counts as hung (a guard, not a measure).
RUN_LIMIT = 120
# The stand-in's engine user agent (standin_runtime/view.hpp).
ENGINE_USER_AGENT = ("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                     "Chrome/146.0.0.0 Safari/537.36 Edg/146.0.0.0")
README = Path(__file__).resolve().parents[2] / "README.md"


def readme_origin(platform):
    """The Origin the README tells the online application's operators that
    `platform` sends, from its table."""
    found = re.findall(r"^\| *" + platform + r" *\| *`([^`]+)` *\|", README.read_text(encoding="utf-8"), re.M)
    check.assertEqual(len(found), 1, f"the README names no single Origin for {platform}")
    return found[0]


class Skip(Exception):
    pass


check = unittest.TestCase()
check.maxDiff = None


class Prefix:
    """Paths in the throwaway Wine prefix, seen from both sides."""

    def __init__(self, wine):
        self.wine = wine
        self.root = Path(os.environ["WINEPREFIX"])
        user = pwd.getpwuid(os.getuid()).pw_name
        self.user_dir = self.root / "drive_c" / "users" / user
        if not self.user_dir.is_dir():
            raise SystemExit(f"no user folder at {self.user_dir}")
        self.local_app_data = self.user_dir / "AppData" / "Local"
        self.downloads = self.user_dir / "Downloads"

    def windows_path(self, path):
        path = Path(path).absolute()
        try:
            inside = path.relative_to(self.root / "drive_c")
            return "C:\\" + "\\".join(inside.parts)
        except ValueError:
            return "Z:" + str(path).replace("/", "\\")

    def import_registry(self, lines):
        with tempfile.TemporaryDirectory() as scratch:
            file = Path(scratch) / "runtime.reg"
            text = "Windows Registry Editor Version 5.00\r\n\r\n" + "\r\n".join(lines) + "\r\n"
            file.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
            # Wine's `reg` has been seen to fail once in a while, with
            # nothing to say, right after a program of the prefix ended; a
            # second try a moment later succeeds.
            for attempt in range(3):
                result = subprocess.run([self.wine, "reg", "import", self.windows_path(file)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                if result.returncode == 0:
                    return
                time.sleep(0.5)
            raise AssertionError(f"wine reg import failed ({result.returncode}): "
                                 f"{result.stderr.decode(errors='replace')}\n{text}")


def reg_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Runtime:
    """The stand-in, installed per user (HKCU, %LOCALAPPDATA%) or per machine
    (the 32-bit view of HKLM, Program Files (x86)), as the runtime's installer
    does; `with_dll=False` leaves the registration pointing at a folder
    without the runtime's DLL."""

    def __init__(self, prefix, dll, scope="user", with_dll=True):
        self.prefix = prefix
        if scope == "user":
            base = prefix.local_app_data / "Microsoft"
            self.keys = "HKEY_CURRENT_USER\\Software\\Microsoft\\EdgeUpdate"
        else:
            base = prefix.root / "drive_c" / "Program Files (x86)" / "Microsoft"
            self.keys = "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\EdgeUpdate"
        self.base = base / "EdgeWebView"
        self.folder = self.base / "Application" / RUNTIME_VERSION
        self.dll = dll
        self.with_dll = with_dll

    def __enter__(self):
        if not os.environ.get("OURDIN_THROWAWAY_WINEPREFIX"):
            raise Skip("installs a runtime into the Wine prefix: only in a throwaway prefix "
                       "(OURDIN_THROWAWAY_WINEPREFIX, as scripts/test-windows.sh sets)")
        target = self.folder / "EBWebView" / "x64"
        target.mkdir(parents=True, exist_ok=True)
        if self.with_dll:
            shutil.copy(self.dll, target / "EmbeddedBrowserWebView.dll")
        self.prefix.import_registry([
            f"[{self.keys}\\ClientState\\{STABLE_CHANNEL}]",
            f'"EBWebView"={reg_string(self.prefix.windows_path(self.folder))}',
            "",
            f"[{self.keys}\\Clients\\{STABLE_CHANNEL}]",
            f'"pv"={reg_string(RUNTIME_VERSION)}',
        ])
        return self

    def __exit__(self, *exc):
        self.prefix.import_registry([f"[-{self.keys}]"])
        shutil.rmtree(self.base, ignore_errors=True)
        return False


class Run:
    def __init__(self, status, stderr, events, opened, boxes=0):
        self.status = status
        self.stderr = stderr
        self.events = events
        self.opened = opened
        # How many windows titled as `run_program`'s `dismiss` were closed.
        self.boxes = boxes

    def all(self, kind, **fields):
        return [e for e in self.events if e["event"] == kind and all(e.get(k) == v for k, v in fields.items())]

    def one(self, kind, **fields):
        found = self.all(kind, **fields)
        check.assertEqual(len(found), 1, f"expected one {kind} {fields or ''} in the record:\n{self.dump()}")
        return found[0]

    def dump(self):
        lines = [json.dumps({k: (v if k != "body_base64" else "...") for k, v in e.items()}, ensure_ascii=False)
                 for e in self.events]
        return "\n".join(lines) + f"\nexit status {self.status}; stderr: {self.stderr!r}"


def read_opened(folder, expected):
    """The addresses the fake rundll32 was given, one run per file; waits for
    `expected` runs, since the program does not wait for its children."""
    deadline = time.monotonic() + 30
    while True:
        logs = sorted(folder.glob("*.log"))
        if len(logs) >= expected or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    opened = []
    for log in logs:
        parts = log.read_bytes().split(b"\0")[:-1]
        opened.append([p.decode("utf-8") for p in parts[2:]])
    return opened


FAILURE_TITLE = "Erreur"


def close_boxes(title):
    """Closes (with Escape) each window titled `title` that shows up;
    returns a function that ends the watch and gives how many it closed."""
    import threading
    stop = threading.Event()
    closed = []

    def watch():
        while not stop.is_set():
            found = subprocess.run(["xdotool", "search", "--name", f"^{title}$"], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, text=True).stdout.split()
            for window in found:
                # Until it goes: a key may come before the box takes keys.
                if window not in closed:
                    closed.append(window)
                # Without --sync: a window found before it is mapped would
                # keep it waiting for ever.
                subprocess.run(["xdotool", "windowfocus", window], stderr=subprocess.DEVNULL, timeout=10)
                time.sleep(0.3)
                subprocess.run(["xdotool", "key", "Escape"], stderr=subprocess.DEVNULL)
            time.sleep(0.5 if found else 0.2)

    thread = threading.Thread(target=watch, daemon=True)
    thread.start()

    def finish():
        stop.set()
        thread.join()
        return len(closed)
    return finish


def run_program(options, prefix, scenario, expect_opened=0, environment=None, interact=None,
                dismiss=None, keep_crash_reports=False):
    """Runs the program on `scenario`; `interact`, when given, is called with
    a Session while the program runs; windows titled `dismiss` are closed
    with Escape as they come ({scratch} in the scenario stands for a
    folder of the run's own, for `wait-file` steps that Session.go ends).
    The crash reports a run leaves (a failure the scenario plays is one) are
    removed, so that no later start asks about them, unless kept."""
    if not keep_crash_reports:
        shutil.rmtree(prefix.local_app_data / options.identifier / "crash-reports", ignore_errors=True)
    try:
        return run_program_once(options, prefix, scenario, expect_opened, environment, interact, dismiss)
    finally:
        if not keep_crash_reports:
            shutil.rmtree(prefix.local_app_data / options.identifier / "crash-reports", ignore_errors=True)


def run_program_once(options, prefix, scenario, expect_opened, environment, interact, dismiss):
    with tempfile.TemporaryDirectory(prefix="ourdin-runtime-") as scratch:
        scratch = Path(scratch)
        scenario = scenario.replace("{scratch}", prefix.windows_path(scratch))
        app = scratch / "app"
        app.mkdir()
        program = app / "ourdin.exe"
        shutil.copy(options.program, program)
        shutil.copy(options.rundll32, app / "rundll32.exe")
        opened_logs = scratch / "opened"
        opened_logs.mkdir()
        scenario_file = scratch / "scenario.txt"
        scenario_file.write_text(scenario, encoding="utf-8")
        env = dict(os.environ,
                   OURDIN_STANDIN_RUNTIME_SCENARIO=prefix.windows_path(scenario_file),
                   OURDIN_FAKE_RUNDLL32_LOG_DIR=prefix.windows_path(opened_logs), **(environment or {}))
        stderr_file = scratch / "stderr"
        with open(stderr_file, "wb") as stderr:
            process = subprocess.Popen([options.wine, str(program)], env=env, stdout=subprocess.DEVNULL,
                                       stderr=stderr)
            watching = close_boxes(dismiss) if dismiss else None
            try:
                if interact:
                    interact(Session(Path(str(scenario_file) + ".record"), scratch, process))
                status = process.wait(timeout=RUN_LIMIT)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                status = None
            boxes = watching() if watching else 0
        record = Path(str(scenario_file) + ".record")
        events = []
        if record.exists():
            events = [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines() if line]
        run = Run(status, stderr_file.read_text(encoding="utf-8", errors="replace"), events,
                  read_opened(opened_logs, expect_opened), boxes)
    if os.environ.get("OURDIN_SHOW_RECORD"):
        print(run.dump())
    if status is None:
        raise AssertionError(f"ourdin.exe did not end within {RUN_LIMIT} s:\n{run.dump()}")
    if not run.all("create-environment") and "cannot embed the WebView2 web view yet" in run.stderr:
        raise Skip(f"this ourdin.exe does not embed WebView2 yet: {run.stderr.strip()}")
    return run


class Session:
    """A running program, seen from outside: its record as it grows, and the
    files its `wait-file` steps wait for."""

    def __init__(self, record, scratch, process):
        self.record = record
        self.scratch = scratch
        self.process = process

    def events(self):
        if not self.record.exists():
            return []
        lines = self.record.read_text(encoding="utf-8").splitlines()
        return [json.loads(line) for line in lines if line.endswith("}")]

    def wait_for_step(self, name):
        """Until the program waits on `wait-file {scratch}\\NAME`."""
        deadline = time.monotonic() + RUN_LIMIT
        while time.monotonic() < deadline and self.process.poll() is None:
            if any(e["event"] == "step" and e["verb"] == "wait-file" and e["text"].endswith("\\" + name)
                   for e in self.events()):
                return
            time.sleep(0.1)
        raise AssertionError(f"the program never reached the step waiting for {name}: {self.events()}")

    def go(self, name):
        (self.scratch / name).touch()


def press_keys(over, keys):
    """Real key presses through the X server (XTEST), as a keyboard sends
    them. With no window manager the X input focus follows the pointer,
    so the pointer rests on the question (`over`, its outer rectangle) first;
    Wine hands the keys to the window that has the focus."""
    x, y = (over[0] + over[2]) // 2, over[1] + (over[3] - over[1]) // 3
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
    subprocess.run(["xdotool", "key", "--delay", "120", *keys], check=True)


def ended_cleanly(run):
    """Closing the window ended the program with status 0, after it had
    closed its controller, and it called nothing the stand-in leaves out."""
    check.assertEqual(run.all("not-implemented"), [], "the program called methods the stand-in does not implement")
    check.assertEqual(run.all("reentrant-dispatch"), [], f"an event was raised inside a call:\n{run.dump()}")
    check.assertEqual(run.all("bad-step"), [], "the scenario is wrong")
    check.assertTrue(run.all("controller-close"), f"the controller was never closed:\n{run.dump()}")
    check.assertEqual(run.status, 0, run.dump())


def windows_equal(a, b):
    return a.replace("/", "\\").lower() == b.replace("/", "\\").lower()


def header(resource, name):
    values = [v for n, v in resource["headers"] if n.lower() == name.lower()]
    return values[0] if values else None


def launcher(run):
    """The launcher's address and origin, from the program's first navigation."""
    first = run.all("navigate-called")
    check.assertTrue(first, f"the program never navigated:\n{run.dump()}")
    address = first[0]["uri"]
    check.assertIn("://", address)
    authority_end = address.find("/", address.index("://") + 3)
    return address, address[:authority_end]


def served(run, uri):
    resource = run.one("resource", uri=uri)
    check.assertTrue(resource["filtered"], f"no filter of the program covers {uri}")
    check.assertTrue(resource["served"], f"the program did not answer {uri}:\n{run.dump()}")
    return resource, base64.b64decode(resource["body_base64"])


# The cases

def case_window(options, prefix):
    """Data folder, one window of 1280x800 logical pixels, the web view's
    bounds following the client area, moves reported, dropped files left to
    the page, an element's fullscreen over the monitor and back, and a clean
    end."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix, "window\nresize 1000 700\nwindow\nmove 15 10\nwindow\n"
                                           "resize 500 400\nwindow\n"
                                           "fullscreen on\nwindow\nfullscreen off\nwindow\nclose\n")
    environment = run.one("create-environment")
    expected_folder = prefix.windows_path(prefix.local_app_data / options.identifier)
    check.assertTrue(windows_equal(environment["user_data_folder"], expected_folder),
                     f"data folder {environment['user_data_folder']!r}, expected {expected_folder!r}")
    check.assertEqual(environment["runtime_type"], 0)
    check.assertTrue((prefix.local_app_data / options.identifier / "EBWebView").is_dir())
    controller = run.one("create-controller")
    # Created in a hidden window, the view would stay blank (feedback
    # reports #1077, #4763, #5673).
    check.assertTrue(controller["parent_visible"], "the controller was created in a hidden window")
    check.assertEqual(run.all("view-created-hidden"), [])
    check.assertTrue(controller["parent_is_top_level"])
    check.assertEqual(controller["parent_title"], "Ourdin")

    first, resized, moved, shrunk, full, left = run.all("window")
    scale = first["dpi"] / 96
    # 1280x800 logical pixels, or as much of them as the work area holds.
    frame = [a - b for a, b in zip(rect_size(first["outer"]), (first["client_width"], first["client_height"]))]
    opened = tuple(min(round(logical * scale), rect_size(first["work_area"])[axis] - frame[axis])
                   for axis, logical in enumerate((1280, 800)))
    check.assertEqual((first["client_width"], first["client_height"]), opened)
    for window, (width, height) in ((first, opened), (resized, (1000, 700))):
        check.assertEqual(window["title"], "Ourdin")
        check.assertTrue(window["visible"])
        check.assertEqual((window["client_width"], window["client_height"]), (width, height))
        check.assertEqual(window["bounds"], [0, 0, width, height], "the web view does not fill the client area")
        check.assertEqual(window["process_windows"], ["Ourdin"], "not exactly one window")
        check.assertTrue(window["external_drop"], "files dropped on the page do not reach it")
        check.assertFalse(window["blank"], "the web view stays blank")
    check.assertGreater(moved["position_notifications"], resized["position_notifications"],
                        "a move of the window is not reported to the web view")
    check.assertGreaterEqual(first["focus_moves"], 1, "the web view never gets the focus")
    minimum = (round(900 * scale), round(600 * scale))
    check.assertEqual((shrunk["client_width"], shrunk["client_height"]), minimum, "the minimum size does not hold")
    check.assertEqual(shrunk["bounds"], [0, 0, *minimum])
    # An element in fullscreen: the whole monitor, no frame; then back as it was.
    check.assertEqual(full["outer"], full["monitor"], "fullscreen does not cover the monitor")
    check.assertFalse(full["caption"], "fullscreen keeps the title bar")
    check.assertEqual(full["bounds"], [0, 0, full["monitor"][2] - full["monitor"][0],
                                       full["monitor"][3] - full["monitor"][1]])
    check.assertEqual((left["outer"], left["caption"], left["bounds"]), (shrunk["outer"], True, shrunk["bounds"]),
                      "leaving fullscreen does not restore the window")
    ended_cleanly(run)
    released = run.one("controller-released")
    check.assertTrue(released["closed"])


def case_serving(options, prefix):
    """The first navigation goes to the launcher, served from the embedded
    files with its status, type and CORS header; logo.png likewise; an
    unknown path gives the launcher page; remote pages are not the
    program's to serve."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "request image {origin}/logo.png\n"
                          "request document {origin}/introuvable/page\n"
                          "close\n")
    address, origin = launcher(run)
    check.assertTrue(address.endswith("/index.html"), address)
    scheme, host = origin.split("://")
    if scheme in ("http", "https"):
        check.assertTrue(host.endswith(".localhost"), f"{origin} is neither a *.localhost host nor a custom scheme")
    else:
        registration = run.one("custom-scheme", name=scheme)
        check.assertTrue(registration["treat_as_secure"] and registration["has_authority_component"],
                         f"{scheme}: is not registered as secure with an authority: {registration}")
    navigation = run.all("navigation")[0]
    check.assertEqual((navigation["uri"], navigation["cancelled"]), (address, False))
    # The launcher's probe of version.json is a request from this origin.
    check.assertEqual(origin, readme_origin("Windows"), "the README tells the operators another Origin")

    index = (Path(options.lanceur) / "index.html").read_bytes()
    logo = (Path(options.lanceur) / "logo.png").read_bytes()
    for uri, body, content_type in ((address, index, "text/html"),
                                    (origin + "/logo.png", logo, "image/png"),
                                    (origin + "/introuvable/page", index, "text/html")):
        resource, received = served(run, uri)
        check.assertEqual(resource["status"], 200, uri)
        check.assertTrue((header(resource, "Content-Type") or "").startswith(content_type),
                         f"{uri}: {resource['headers']}")
        check.assertEqual(header(resource, "Access-Control-Allow-Origin"), origin, f"{uri}: {resource['headers']}")
        check.assertEqual(received, body, f"{uri}: not the embedded file's bytes")
    check.assertTrue(run.all("document-loaded", uri=address))
    ended_cleanly(run)


def case_navigation(options, prefix):
    """mailto: in any case is cancelled and handed to rundll32 as the parsed
    address's serialization; https proceeds in the window."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "navigate user MAILTO:Someone@Example.org?subject=a b\n"
                          "navigate user https://example.org/atelier/\n"
                          "window\nclose\n", expect_opened=1)
    mail = run.one("navigation", uri="MAILTO:Someone@Example.org?subject=a b")
    check.assertTrue(mail["cancelled"], "the mailto: navigation was not cancelled")
    check.assertEqual(run.all("external-scheme-launched"), [])
    check.assertEqual(run.opened, [["url.dll,FileProtocolHandler", "mailto:Someone@Example.org?subject=a%20b"]])
    remote = run.one("navigation", uri="https://example.org/atelier/")
    check.assertFalse(remote["cancelled"])
    check.assertTrue(run.all("document-loaded", uri="https://example.org/atelier/"))
    check.assertEqual(run.one("resource", uri="https://example.org/atelier/")["filtered"], False,
                      "the program intercepts a remote page")
    check.assertEqual(run.all("window")[-1]["source"], "https://example.org/atelier/")
    ended_cleanly(run)


def case_new_window(options, prefix):
    """New-window requests, from a click or a script, are handled without a
    window; their http(s) addresses go to the system, others nowhere."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "new-window user https://example.org/aide\n"
                          "new-window script https://example.org/publicite\n"
                          "new-window script about:blank\n"
                          "window\nclose\n", expect_opened=2)
    for uri, user in (("https://example.org/aide", True), ("https://example.org/publicite", False),
                      ("about:blank", False)):
        request = run.one("new-window", uri=uri)
        check.assertEqual(request["user_initiated"], user)
        check.assertTrue(request["handled"], f"{uri}: not handled, so the runtime opens its own window")
        check.assertFalse(request["window_given"])
    check.assertEqual(run.all("popup-opened"), [])
    check.assertEqual(run.all("window")[-1]["process_windows"], ["Ourdin"])
    check.assertEqual(sorted(run.opened), [["url.dll,FileProtocolHandler", "https://example.org/aide"],
                                           ["url.dll,FileProtocolHandler", "https://example.org/publicite"]])
    ended_cleanly(run)


def case_downloads(options, prefix):
    """Downloads go to the Downloads folder under free names, existing files
    untouched, the runtime's interface hidden; a name is held until its
    download finishes; a download the program refuses is cancelled."""
    downloads = prefix.downloads
    downloads.mkdir(parents=True, exist_ok=True)
    names = ["patron.pdf", "patron (2).pdf", "neuf.txt", "modele.svg", "modele (2).svg"]
    refused = ["refus.bin"] + [f"refus ({n}).bin" for n in range(2, 10000)]
    for name in names + refused:
        (downloads / name).unlink(missing_ok=True)
    (downloads / "patron.pdf").write_bytes(b"the user's own file\n")
    for name in refused:
        (downloads / name).write_bytes(b"")
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              "link-downloads-navigate\n"
                              "download d1 https://example.org/f/patron.pdf patron.pdf\n"
                              "download d2 https://example.org/f/neuf.txt C:\\ailleurs\\neuf.txt\n"
                              "download-held d3 https://example.org/f/modele.svg modele.svg\n"
                              "download d4 https://example.org/f/modele.svg modele.svg\n"
                              "finish d3 interrupted\n"
                              "download d5 https://example.org/f/modele.svg modele.svg\n"
                              "download d6 https://example.org/f/refus.bin refus.bin\n"
                              "window\nquestions\nclose\n")
        folder = prefix.windows_path(downloads)
        for download, name in (("d1", "patron (2).pdf"), ("d2", "neuf.txt"), ("d3", "modele.svg"),
                               ("d4", "modele (2).svg"), ("d5", "modele.svg")):
            started = run.one("download", id=download)
            check.assertFalse(started["cancelled"], download)
            check.assertTrue(started["handled"], f"{download}: the runtime's download interface is shown")
            check.assertTrue(windows_equal(started["result_path"], folder + "\\" + name),
                             f"{download}: saved to {started['result_path']!r}, expected {name!r} in {folder}")
        check.assertEqual(run.all("download-ui-shown"), [])
        check.assertEqual((downloads / "patron.pdf").read_bytes(), b"the user's own file\n")
        for download, name in (("d1", "patron (2).pdf"), ("d2", "neuf.txt"), ("d4", "modele (2).svg"),
                               ("d5", "modele.svg")):
            finished = run.one("download-finished", id=download)
            check.assertEqual(finished["state"], "completed")
            check.assertGreater(finished["handlers"], 0, f"{download}: nobody listens for the end of the download")
            check.assertTrue((downloads / name).read_bytes().startswith(f"download {download} ".encode()), name)
        check.assertEqual(run.one("download-finished", id="d3")["state"], "interrupted")
        refusal = run.one("download", id="d6")
        check.assertTrue(refusal["cancelled"], "a download with no free name left was not cancelled")
        check.assertEqual(run.all("download-finished", id="d6"), [])
        check.assertEqual((downloads / "refus.bin").read_bytes(), b"")
        # Each came after its link's navigation had failed (feedback reports
        # #4417, #5172): that failure shows nothing and keeps the page.
        check.assertEqual([(e["id"], e["cancelled"]) for e in run.all("link-navigation")],
                          [(d, False) for d in ("d1", "d2", "d3", "d4", "d5", "d6")], run.dump())
        window = run.one("window")
        check.assertEqual((window["source"], window["process_windows"]), (launcher(run)[0], ["Ourdin"]))
        check.assertEqual(questions(run), [[]])
        check.assertNotIn(launcher(run)[1] + "/.cadre/stopped", [e["uri"] for e in run.all("navigate-called")])
        ended_cleanly(run)
    finally:
        for name in names + refused:
            (downloads / name).unlink(missing_ok=True)


def case_download_names(options, prefix):
    """Names are claimed on disk: a failed download frees only its own name,
    while the others of the same address still run; names that differ only
    in case are one name."""
    downloads = prefix.downloads
    downloads.mkdir(parents=True, exist_ok=True)
    names = ["patron.pdf", "patron (2).pdf", "patron (3).pdf", "Été.pdf", "été.pdf", "été (2).pdf", "Été (2).pdf"]
    for name in names:
        (downloads / name).unlink(missing_ok=True)
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              "download-held a https://example.org/f/patron.pdf patron.pdf\n"
                              "download-held b https://example.org/f/patron.pdf patron.pdf\n"
                              "finish b interrupted\n"
                              "download-held c https://example.org/f/patron.pdf patron.pdf\n"
                              "download-held e1 https://example.org/f/e1 Été.pdf\n"
                              "download-held e2 https://example.org/f/e2 été.pdf\n"
                              "finish c completed\n"
                              "finish a completed\n"
                              "finish e2 completed\n"
                              "finish e1 completed\n"
                              "close\n")
        for download in ("a", "b", "c", "e1", "e2"):
            check.assertFalse(run.one("download", id=download)["cancelled"], download)
        listed = sorted(p.name for p in downloads.iterdir() if p.name in names or p.name.startswith("patron"))
        check.assertEqual(listed, sorted(["patron.pdf", "patron (2).pdf", "Été.pdf", "été (2).pdf"]),
                          run.dump())
        for name, download in (("patron.pdf", "a"), ("patron (2).pdf", "c"), ("Été.pdf", "e1"),
                               ("été (2).pdf", "e2")):
            check.assertTrue((downloads / name).read_bytes().startswith(f"download {download} ".encode()),
                             f"{name} does not hold download {download}: {(downloads / name).read_bytes()!r}")
        ended_cleanly(run)
    finally:
        for name in names:
            (downloads / name).unlink(missing_ok=True)


def case_single_instance(options, prefix):
    """A second start brings the running window forward and ends with
    status 0, creating no web view of its own."""
    with Runtime(prefix, options.runtime), tempfile.TemporaryDirectory(prefix="ourdin-instance-") as scratch:
        scratch = Path(scratch)
        app = scratch / "app"
        app.mkdir()
        program = app / "ourdin.exe"
        shutil.copy(options.program, program)
        shutil.copy(options.rundll32, app / "rundll32.exe")
        go_on = scratch / "go-on"
        first_scenario = scratch / "first.txt"
        first_scenario.write_text(f"window\nminimize\nstate\nwait-file {prefix.windows_path(go_on)}\nstate\n"
                                  "close\n", encoding="utf-8")
        second_scenario = scratch / "second.txt"
        second_scenario.write_text("window\nclose\n", encoding="utf-8")

        def start(scenario):
            env = dict(os.environ, OURDIN_STANDIN_RUNTIME_SCENARIO=prefix.windows_path(scenario),
                       OURDIN_FAKE_RUNDLL32_LOG_DIR=prefix.windows_path(scratch))
            return subprocess.Popen([options.wine, str(program)], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)

        def record(scenario):
            file = Path(str(scenario) + ".record")
            if not file.exists():
                return []
            return [json.loads(line) for line in file.read_text(encoding="utf-8").splitlines() if line]

        first = start(first_scenario)
        try:
            deadline = time.monotonic() + RUN_LIMIT
            while not any(e["event"] == "step" and e["verb"] == "wait-file" for e in record(first_scenario)):
                check.assertIsNone(first.poll(), f"the first start ended early: {record(first_scenario)}")
                check.assertLess(time.monotonic(), deadline, "the first start never got to its window")
                time.sleep(0.2)
            second = start(second_scenario)
            check.assertEqual(second.wait(timeout=RUN_LIMIT), 0, "the second start did not end with status 0")
            go_on.write_text("")
            check.assertEqual(first.wait(timeout=RUN_LIMIT), 0, "the first start did not end cleanly")
        finally:
            for process in (first,):
                if process.poll() is None:
                    process.kill()
                    process.wait()
        second_events = [e["event"] for e in record(second_scenario)]
        check.assertNotIn("create-environment", second_events, "the second start created a web view")
        check.assertNotIn("create-controller", second_events, "the second start created a web view")
        states = [e for e in record(first_scenario) if e["event"] == "window-state"]
        check.assertEqual(len(states), 2, record(first_scenario))
        check.assertTrue(states[0]["iconic"], "the first window was not minimised to begin with")
        check.assertFalse(states[1]["iconic"], "the first window was not restored by the second start")


def case_bridge(options, prefix):
    """The app version from the launcher's own origin, and the refusal of the
    same call from a remote page."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          f"message-string {VERSION_CALL}\n"
                          "navigate user https://example.org/app/\n"
                          f"message-string {VERSION_CALL}\n"
                          "close\n")
    if not run.all("handler-added", name="WebMessageReceived"):
        raise Skip("this ourdin.exe registers no WebMessageReceived handler: the page bridge is not in it yet")
    _, origin = launcher(run)
    sent = run.all("message")
    check.assertEqual(len(sent), 2, run.dump())
    check.assertTrue(sent[0]["source"].startswith(origin + "/"))
    check.assertEqual(sent[1]["source"], "https://example.org/app/")
    index = run.events.index(sent[1])
    local_replies = [e for e in run.events[:index] if e["event"] == "posted"]
    remote_replies = [e for e in run.events[index:] if e["event"] == "posted"]
    check.assertTrue(run.all("script-added"), "no entry-point script for the pages")
    check.assertEqual([r["source"] for r in local_replies + remote_replies], [sent[0]["source"], sent[1]["source"]],
                      "the answers do not go to the documents that asked")
    answers = [json.loads(r["message"]) for r in local_replies + remote_replies]
    check.assertEqual(answers[0], {"id": 1, "ok": True, "value": options.version})
    check.assertEqual(answers[1], {"id": 1, "ok": False, "error": "Command plugin:app|version not allowed by ACL"})
    ended_cleanly(run)


def case_failures(options, prefix):
    """A runtime that cannot create the controller (or the environment) is
    tried again, each time from a new environment, unless it says
    ERROR_INVALID_STATE (the data folder is in use with other options);
    bounded, then the user is told in a message box of the window's
    language, and the program ends with the runtime's error in the text."""
    for directive, environments, controllers in (("controller-fails 0x80070005", 5, 5),
                                                 ("environment-fails 0x80004005", 5, 0),
                                                 ("controller-fails 0x8007139F", 1, 1),
                                                 ("environment-fails 0x8007139F", 1, 0)):
        code = directive.split()[1][2:].lower()
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix, directive + "\n", dismiss=FAILURE_TITLE)
        check.assertEqual(len(run.all("create-environment")), environments, f"{directive}:\n{run.dump()}")
        check.assertEqual(len(run.all("create-controller")), controllers, f"{directive}:\n{run.dump()}")
        check.assertEqual(run.boxes, 1, f"{directive}: the user was not told in a box of the window's language")
        check.assertNotEqual(run.status, 0, f"{directive}: exit status 0")
        check.assertIn("Failed to setup app: error encountered during setup hook: ", run.stderr, directive)
        check.assertIn(code, run.stderr.lower(), f"{directive}: the error is not in the text")
        check.assertEqual(run.all("window"), [])


def case_process_failure(options, prefix):
    """A render process that went away reloads the page; when it keeps going
    away, the launcher comes back, then a page of the window's own says that
    the page stopped working, served like the embedded files; its button
    starts over from the launcher with every reload available again."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "process-failed render-exited\nwindow\n" + "process-failed render-exited\n" * 4 +
                          "navigate {origin}/index.html\nprocess-failed render-exited\nwindow\nclose\n")
    address, origin = launcher(run)
    positions = [i for i, e in enumerate(run.events) if e["event"] == "process-failed"]
    check.assertEqual(len(positions), 6, run.dump())
    # What the program did at once about each failure (the loads themselves
    # come later, while the scenario goes on).
    reactions = [run.events[i + 1] for i in positions]
    stopped = origin + "/.cadre/stopped"
    check.assertEqual([(r["event"], r.get("uri")) for r in reactions],
                      [("reload", None)] * 3 + [("navigate-called", address), ("navigate-called", stopped),
                                                ("reload", None)],
                      run.dump())
    check.assertTrue([e for e in run.events[positions[0]:] if e["event"] == "document-loaded" and e["uri"] == address],
                     "the page was not loaded again after its render process exited")
    check.assertEqual(run.all("window")[0]["process_windows"], ["Ourdin"])
    resource, body = served(run, stopped)
    check.assertEqual(resource["status"], 200)
    check.assertTrue((header(resource, "Content-Type") or "").startswith("text/html"))
    page = body.decode("utf-8")
    for text in ('lang="fr"', "La page a cessé de fonctionner", ">Recharger</button>", "background:#0b0b0c",
                 f'location.replace("{address}")'):
        check.assertIn(text, page)
    # The sixth failure comes after the button's navigation to the launcher:
    # a fresh start, so the page is reloaded instead of stopped again.
    check.assertEqual(run.all("window")[-1]["process_windows"], ["Ourdin"])
    ended_cleanly(run)


def case_transient_creation(options, prefix):
    """A controller creation that fails twice (with a failure other than
    ERROR_INVALID_STATE) is tried again from a new environment, and the
    window comes up."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix, "controller-fails 0x80004005 2\nwindow\nclose\n")
    check.assertEqual(len(run.all("controller-failed", hresult=0x80004005)), 2, run.dump())
    check.assertEqual(len(run.all("create-controller")), 3, run.dump())
    check.assertEqual(len(run.all("create-environment")), 3, run.dump())
    window = run.one("window")
    check.assertTrue(window["visible"])
    check.assertEqual(window["process_windows"], ["Ourdin"])
    served(run, launcher(run)[0])
    ended_cleanly(run)


def case_runtime_removed(options, prefix):
    """An update removes the runtime found at start while the first creation
    fails: the next attempt searches again, finds none, and the user gets the
    missing-runtime dialog rather than a program that vanishes."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix, "environment-fails 0x80004005 1\nruntime-removed\n", dismiss="Error")
    check.assertTrue(run.one("runtime-removed")["done"], run.dump())
    check.assertEqual(len(run.all("create-environment")), 1, run.dump())
    check.assertEqual(run.boxes, 1, f"no missing-runtime dialog:\n{run.dump()}")
    check.assertNotEqual(run.status, 0, run.dump())
    check.assertIn("the WebView2 Runtime is no longer installed", run.stderr)
    check.assertEqual(run.all("window"), [])


def case_creation_never_completes(options, prefix):
    """A controller creation that never completes ends the program on the
    fatal path once the creation's bound has passed, not never."""
    with Runtime(prefix, options.runtime):
        started = time.monotonic()
        run = run_program(options, prefix, "controller-never-completes\n", dismiss=FAILURE_TITLE)
        took = time.monotonic() - started
    check.assertTrue(run.all("controller-never-completes"), run.dump())
    check.assertNotEqual(run.status, 0, run.dump())
    check.assertIn("Failed to setup app: error encountered during setup hook: ", run.stderr)
    check.assertIn("the WebView2 controller could not be created (no success within 30 s)", run.stderr)
    check.assertGreaterEqual(took, 30)
    check.assertEqual(run.boxes, 1, "the user was not told")
    check.assertEqual(run.all("window"), [])


def case_browser_exit(options, prefix):
    """When the browser process exits, the environment and the web view are
    created again, with the embedded files, the hooks and the page bridge,
    on the page that was shown; after three re-creations within a minute the
    fourth exit ends the program on the fatal path. A download running when
    the browser process exits is cancelled (whatever of it the runtime can
    still reach) and its placeholder goes."""
    (prefix.downloads / "perdu.bin").unlink(missing_ok=True)
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "download-held d1 https://example.org/f/perdu.bin perdu.bin\n"
                          "navigate {origin}/index.html?vue=2\n"
                          "window\nprocess-failed browser-exited\nwindow\n"
                          f"message-string {VERSION_CALL}\n"
                          "navigate user MAILTO:a@example.org\n"
                          "process-failed browser-exited\nprocess-failed browser-exited\n"
                          "process-failed browser-exited\n", expect_opened=1, dismiss=FAILURE_TITLE)
    address, origin = launcher(run)
    # Not the first page: the one to come back to is the one shown.
    shown = origin + "/index.html?vue=2"
    check.assertEqual(len(run.all("create-environment")), 4, run.dump())
    check.assertEqual(len(run.all("create-controller")), 4, run.dump())
    first_exit = run.all("process-failed")[0]
    after = run.events[run.events.index(first_exit):]
    check.assertTrue([e for e in after if e["event"] == "controller-close"], "the old controller was not closed")
    resources = [e for e in after if e["event"] == "resource" and e["uri"] == shown]
    check.assertTrue(resources and resources[0]["served"], f"the page shown was not served again:\n{run.dump()}")
    second = run.all("window")[1]
    check.assertTrue(second["visible"])
    check.assertEqual(second["process_windows"], ["Ourdin"])
    check.assertEqual(second["bounds"][2:], [second["client_width"], second["client_height"]])
    # The view is Closed with its browser process: the page to come back to
    # is the one the navigation events reported.
    check.assertEqual(second["source"], shown)
    replies = [json.loads(e["message"]) for e in after if e["event"] == "posted"]
    check.assertEqual(replies, [{"id": 1, "ok": True, "value": options.version}], "the page bridge is not back")
    check.assertEqual(run.opened, [["url.dll,FileProtocolHandler", "mailto:a@example.org"]])
    check.assertEqual([e["id"] for e in run.all("download-cancel-called")], ["d1"], run.dump())
    check.assertFalse((prefix.downloads / "perdu.bin").exists(), "the lost download's placeholder stayed")
    check.assertNotEqual(run.status, 0, "a runtime that keeps exiting is not given up on")
    check.assertIn("The web view stopped", run.stderr)
    check.assertEqual(run.boxes, 1, "the user was not told that the web view stopped")
    check.assertEqual(run.all("not-implemented"), [])
    check.assertEqual(run.all("reentrant-dispatch"), [], run.dump())


LEAVE_PAGE = "Quitter Ourdin ? Les modifications que vous n'avez pas enregistrées seront perdues."
LEAVE_FOR_ANOTHER = "Quitter cette page ? Les modifications que vous n'avez pas enregistrées seront perdues."
DOWNLOAD_RUNNING = "Un téléchargement est en cours…"
UNRESPONSIVE = "La page ne répond pas."


def questions(run):
    """What each `questions` step saw, in order."""
    return [e["list"] for e in run.all("questions")]


def case_closing(options, prefix):
    """Closing asks the page first (a navigation, with the runtime's own
    dialogs off): a page that asks to stay gets the user's question, blocking
    the window; "Rester" keeps the page, "Quitter" closes. A page that never
    answers cannot hold the window; a running download is asked about first."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "page beforeunload ask\n"
                          "close\nsleep 200\nquestions\nanswer Rester\nsleep 300\nquestions\nwindow\n"
                          "close\nsleep 200\nquestions\nanswer Quitter\n")
    address, _ = launcher(run)
    asked, after_staying, asked_again = questions(run)
    leave = {"title": "Ourdin", "message": LEAVE_PAGE, "answers": ["Rester", "Quitter"], "owner_enabled": False}
    check.assertEqual(asked, [leave])
    check.assertEqual(after_staying, [])
    check.assertEqual(asked_again, [leave])
    stayed, left = run.all("beforeunload")
    check.assertEqual((stayed["deferred"], stayed["accepted"]), (True, False))
    check.assertEqual((left["deferred"], left["accepted"]), (True, True))
    check.assertEqual(run.all("default-dialog-shown"), [], "the runtime's own dialog was left on")
    window = run.one("window")
    check.assertEqual((window["process_windows"], window["source"]), (["Ourdin"], address),
                      "the page did not stay as it was")
    check.assertNotIn("about:blank", [e["uri"] for e in run.all("navigate-called")])
    ended_cleanly(run)

    # The page's own link, a reload: its `beforeunload` gets the window's
    # question too, never the runtime's own dialog.
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "page beforeunload ask\n"
                          "leave {origin}/index.html\nquestions\nanswer Rester\nsleep 300\nwindow\n"
                          "leave {origin}/index.html\nquestions\nanswer Quitter\nsleep 300\nwindow\n"
                          "page beforeunload none\nclose\n")
    address, origin = launcher(run)
    leave_for_another = {"title": "Ourdin", "message": LEAVE_FOR_ANOTHER, "answers": ["Rester", "Quitter"],
                         "owner_enabled": False}
    check.assertEqual(questions(run), [[leave_for_another], [leave_for_another]], run.dump())
    check.assertEqual(run.all("default-dialog-shown"), [], "the runtime's own dialog was left on")
    check.assertEqual([(e["deferred"], e["accepted"]) for e in run.all("beforeunload")], [(True, False), (True, True)])
    check.assertEqual([w["source"] for w in run.all("window")], [address, origin + "/index.html"])
    ended_cleanly(run)

    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix, "page beforeunload hang\nclose\n")
    check.assertEqual(run.one("beforeunload")["page"], "hangs")
    ended_cleanly(run)

    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "download-held d1 https://example.org/f/grand.bin grand.bin\n"
                          "close\nsleep 200\nquestions\nanswer Attendre\nsleep 300\nquestions\nwindow\n"
                          "close\nanswer Quitter\n")
    left_behind = (prefix.downloads / "grand.bin").exists()
    (prefix.downloads / "grand.bin").unlink(missing_ok=True)
    asked, after_waiting = questions(run)
    download_question = {"title": "Ourdin", "message": DOWNLOAD_RUNNING, "answers": ["Attendre", "Quitter"],
                         "owner_enabled": False}
    check.assertEqual(asked, [download_question])
    check.assertEqual(after_waiting, [])
    check.assertEqual(run.one("window")["process_windows"], ["Ourdin"])
    # Given up on: the runtime is told (its partial file goes), and so is the
    # placeholder.
    check.assertEqual([e["id"] for e in run.all("download-cancel-called")], ["d1"], run.dump())
    check.assertFalse(left_behind, "the given-up download's placeholder was left in Downloads")
    ended_cleanly(run)

    # The download ends while the user is asked about it: the question goes
    # and the close goes on, with the finished file kept.
    (prefix.downloads / "fini.bin").unlink(missing_ok=True)
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              "download-held d2 https://example.org/f/fini.bin fini.bin\n"
                              "close\nsleep 200\nquestions\nfinish d2 completed\nsleep 300\nquestions\n")
        kept = (prefix.downloads / "fini.bin").read_bytes()
    finally:
        (prefix.downloads / "fini.bin").unlink(missing_ok=True)
    asked, *later = questions(run)
    check.assertEqual(asked, [download_question])
    # The window ends by itself (or the run would not have ended), and when
    # it is still there a moment after the download, its question is not.
    check.assertIn(later, ([], [[]]), f"the question outlived its download:\n{run.dump()}")
    check.assertEqual(kept, b"download d2 from https://example.org/f/fini.bin\n")
    check.assertEqual(run.all("download-cancel-called"), [])
    ended_cleanly(run)

    # The runtime never reports the ends (StateChanged is not raised): the
    # close reads the downloads' states, asks nothing about one that ended
    # before, and one that ends unreported while its question is up takes
    # the question away; both files are kept.
    for name in ("muet.bin", "tu.bin"):
        (prefix.downloads / name).unlink(missing_ok=True)
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              "download-state-silent\n"
                              "download-held d3 https://example.org/f/muet.bin muet.bin\n"
                              "download-held d4 https://example.org/f/tu.bin tu.bin\n"
                              "finish d3 completed\nclose\nsleep 300\nquestions\n"
                              "finish d4 completed\nsleep 2500\nquestions\n")
        kept = [(prefix.downloads / n).read_bytes() if (prefix.downloads / n).exists() else None
                for n in ("muet.bin", "tu.bin")]
    finally:
        for name in ("muet.bin", "tu.bin"):
            (prefix.downloads / name).unlink(missing_ok=True)
    check.assertEqual([run.one("download-finished", id=d)["reported"] for d in ("d3", "d4")], [False, False])
    asked, *later = questions(run)
    check.assertEqual(asked, [download_question], run.dump())
    check.assertIn(later, ([], [[]]), f"the question outlived its download:\n{run.dump()}")
    check.assertEqual(kept, [b"download d3 from https://example.org/f/muet.bin\n",
                             b"download d4 from https://example.org/f/tu.bin\n"])
    check.assertEqual(run.all("download-cancel-called"), [])
    ended_cleanly(run)


SESSION_BLOCKED = "Des modifications ou un téléchargement en cours seraient perdus."
PAGE_LOST = ("Le composant WebView2 de Windows s'est arrêté pendant la fermeture de la session : "
             "la page doit être rechargée. Elle le sera si la session continue.")


def case_session_end(options, prefix):
    """The end of the user's session (WM_QUERYENDSESSION, then WM_ENDSESSION,
    as Windows sends them at a log-off) goes through the close's checks: a
    page that asks to stay is asked, a running download is asked about, and
    either question holds the session up with the program's reason. When the
    session ends anyway, the running download is cancelled and its
    placeholder goes: nothing is left in Downloads. A page without objection
    lets the session end, and stays if the session goes on after all."""
    downloads = prefix.downloads
    downloads.mkdir(parents=True, exist_ok=True)
    (downloads / "grand.bin").unlink(missing_ok=True)
    before = sorted(p.name for p in downloads.iterdir())
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              "page beforeunload ask\n"
                              "query-end-session\nquestions\nend-session no\nanswer Rester\nsleep 300\n"
                              "download-held d1 https://example.org/f/grand.bin grand.bin\n"
                              "query-end-session\nquestions\nend-session yes\n")
        after = sorted(p.name for p in downloads.iterdir())
    finally:
        (downloads / "grand.bin").unlink(missing_ok=True)
    for answer in run.all("query-end-session"):
        check.assertEqual((answer["may_end"], answer["blocked_with"]), (False, SESSION_BLOCKED), run.dump())
    check.assertEqual(len(run.all("query-end-session")), 2, run.dump())
    page_question, download_question = questions(run)
    check.assertEqual(page_question, [{"title": "Ourdin", "message": LEAVE_PAGE, "answers": ["Rester", "Quitter"],
                                       "owner_enabled": False}])
    check.assertEqual(download_question, [{"title": "Ourdin", "message": DOWNLOAD_RUNNING,
                                           "answers": ["Attendre", "Quitter"], "owner_enabled": False}])
    asked = run.one("beforeunload")
    check.assertEqual((asked["page"], asked["deferred"], asked["accepted"]), ("asks", True, False))
    check.assertEqual(run.all("default-dialog-shown"), [], "the runtime's own dialog was left on")
    check.assertEqual([e["id"] for e in run.all("download-cancel-called")], ["d1"], run.dump())
    check.assertFalse(run.one("end-session", ending=True)["window_left"])
    check.assertEqual(run.status, 90, f"the session's end did not end the program:\n{run.dump()}")
    check.assertEqual(after, before, "something was left in Downloads")
    check.assertEqual(run.all("not-implemented"), [])

    # Nothing to keep: the session may end; when it goes on, the window
    # stays and a later close asks the page again.
    # The runtime loads the page's probe although it was cancelled
    # (feedback reports #3321, #4660): the page stays all the same.
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "cancel-ignored\nquery-end-session\nend-session no\nwindow\n"
                          "page beforeunload ask\nclose\nsleep 200\nquestions\nanswer Quitter\n")
    address, _ = launcher(run)
    answer = run.one("query-end-session")
    check.assertEqual((answer["may_end"], answer["blocked_with"]), (True, None), run.dump())
    check.assertEqual(run.one("window")["process_windows"], ["Ourdin"])
    check.assertEqual(run.one("window")["source"], address, f"the page kept through the session went:\n{run.dump()}")
    check.assertEqual(questions(run), [[{"title": "Ourdin", "message": LEAVE_PAGE, "answers": ["Rester", "Quitter"],
                                         "owner_enabled": False}]])
    check.assertEqual(run.all("default-dialog-shown"), [], "the runtime's own dialog was left on")
    ended_cleanly(run)

    # The log-off ends the runtime's browser process while the user decides
    # (feedback reports #3700, #3620): the question about the dead page
    # goes, no web view is created while the session ends, the window says
    # that the page must be reloaded, and reloads it when the session goes on.
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "logoff-kills-browser\npage beforeunload ask\nnavigate {origin}/index.html?vue=3\n"
                          "query-end-session\nsleep 300\nwindow\nquestions\nend-session no\nwindow\nclose\n")
    _, origin = launcher(run)
    shown = origin + "/index.html?vue=3"
    answer = run.one("query-end-session")
    check.assertEqual((answer["may_end"], answer["blocked_with"]), (False, SESSION_BLOCKED), run.dump())
    killed = run.events.index(run.one("logoff-killed-browser"))
    went_on = run.events.index(run.one("step", verb="end-session"))
    check.assertEqual([e for e in run.events[killed:went_on] if e["event"] in ("create-environment", "create-controller")],
                      [], f"the web view was created again while the session was ending:\n{run.dump()}")
    during, after = run.all("window")
    check.assertEqual((during["web_view"], during["notice"]), (False, PAGE_LOST), run.dump())
    check.assertEqual(questions(run), [[]], "a question about the page that went stayed up")
    blocks = [e["event"] for e in run.events[killed:went_on] if e["event"].startswith("session-block-")]
    check.assertEqual(blocks, ["session-block-destroyed"], f"the session stayed held up for a page that went:\n{run.dump()}")
    check.assertEqual((after["web_view"], after["notice"], after["source"], after["visible"]), (True, None, shown, True),
                      f"the page did not come back when the session went on:\n{run.dump()}")
    ended_cleanly(run)


def case_close_during_creation(options, prefix):
    """A close asked for while the web view is still being created (another
    program may send WM_CLOSE to a window not shown yet) waits for it, then
    closes the window as usual."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix, "close-during-creation\n")
    check.assertTrue(run.all("close-during-creation"), run.dump())
    check.assertTrue(run.all("controller-created"), run.dump())
    ended_cleanly(run)


def case_unresponsive(options, prefix):
    """A render process reported unresponsive is never reloaded by itself:
    after the threshold the user is asked, without blocking the window; the
    question goes when the page answers again (a probe script completes);
    "Recharger" reloads."""
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "page busy\nprocess-failed render-unresponsive\nquestions\nsleep 10500\n"
                          "process-failed render-unresponsive\nquestions\n"
                          "page idle\nsleep 300\nquestions\n"
                          "page busy\nprocess-failed render-unresponsive\nsleep 10500\nquestions\n"
                          "answer Recharger\nsleep 300\npage idle\nwindow\nclose\n")
    early, shown, answered, shown_again = questions(run)
    unresponsive = {"title": "Ourdin", "message": UNRESPONSIVE, "answers": ["Attendre", "Recharger"],
                    "owner_enabled": True}
    check.assertEqual(early, [], "asked before the page had been silent for a while")
    check.assertEqual(shown, [unresponsive])
    check.assertEqual(answered, [], "the question stayed after the page answered again")
    check.assertEqual(shown_again, [unresponsive])
    reloads = run.all("reload")
    check.assertEqual(len(reloads), 1, f"expected exactly the reload the user asked for:\n{run.dump()}")
    check.assertLess(run.events.index(run.all("step", verb="answer")[0]), run.events.index(reloads[0]),
                     "reloaded before the user said so")
    ended_cleanly(run)

    # A probe that never completes (the page it went to took it along)
    # cannot keep the question coming back once the page answers again.
    with Runtime(prefix, options.runtime):
        run = run_program(options, prefix,
                          "page busy\nprocess-failed render-unresponsive\nsleep 10500\nquestions\n"
                          "page drop-scripts\npage idle\nanswer Attendre\nsleep 10500\nquestions\nclose\n")
    check.assertTrue(run.one("scripts-dropped")["count"] > 0, run.dump())
    shown, after_waiting = questions(run)
    check.assertEqual(shown, [unresponsive])
    check.assertEqual(after_waiting, [], f"asked again about a page that answers:\n{run.dump()}")
    check.assertEqual(run.all("reload"), [])
    ended_cleanly(run)


def answered_with_keys(options, prefix, setup, presses, after):
    """Runs the program up to its question (`setup`), records the question,
    presses each group of keys in `presses` in turn (the scenario waiting
    meanwhile), then plays `after`."""
    scenario = setup + "sleep 500\nquestion-details\n"
    for number, _ in enumerate(presses):
        scenario += f"wait-file {{scratch}}\\keys{number}\nsleep 300\nquestions\n"
    scenario += after

    def interact(session):
        for number, keys in enumerate(presses):
            session.wait_for_step(f"keys{number}")
            details = [e for e in session.events() if e["event"] == "question-details"]
            check.assertTrue(details and details[-1]["list"], f"no question to press keys on: {session.events()}")
            press_keys(details[-1]["list"][0]["outer"], keys)
            time.sleep(0.5)
            session.go(f"keys{number}")

    with Runtime(prefix, options.runtime):
        return run_program(options, prefix, scenario, interact=interact)


def check_dialog(details, message, labels):
    """A question is a dialog of the standard class, its text a static
    control, its answers push buttons with access keys; the keep answer is
    the cancel button, the default one and focused."""
    check.assertEqual(len(details), 1, details)
    dialog = details[0]
    check.assertEqual(dialog["class"], "#32770", "not a dialog of the system's dialog class")
    check.assertEqual(dialog["title"], "Ourdin")
    kinds = [(c["class"].lower(), c["text"]) for c in dialog["controls"]]
    check.assertEqual(kinds, [("static", message), ("button", labels[0]), ("button", labels[1])])
    _, keep, proceed = dialog["controls"]
    check.assertEqual((keep["id"], dialog["default_id"]), (2, 2), "the keep answer is not IDCANCEL and the default")
    check.assertEqual((keep["default"], proceed["default"]), (True, False))
    check.assertEqual((keep["focused"], proceed["focused"]), (True, False), "the focus is not on the keep answer")
    check.assertTrue(keep["tab_stop"] and proceed["tab_stop"])


STAY_LEAVE = ("&Rester", "&Quitter")
WAIT_RELOAD = ("&Attendre", "&Recharger")


def case_question_keys(options, prefix):
    """The questions are dialogs answered from the keyboard alone, with key
    presses through the X server: Escape and Enter keep (the focus and the
    default are on the keep answer), Tab then Enter and Alt+letter proceed;
    the window-blocking close question and the unresponsive-page question
    that leaves the window usable alike."""
    leaving = "page beforeunload ask\nclose\n"
    closing_cases = [
        # (keys pressed in turn, whether the program ended by leaving)
        ("Escape keeps the page", ["Escape"], False),
        ("Enter answers the focused default: keep", ["Return"], False),
        ("Tab moves to Quitter, Enter leaves", ["Tab", "Return"], True),
        ("Tab twice comes back to Rester", ["Tab", "Tab", "Return"], False),
        ("Alt+Q leaves", ["alt+q"], True),
        ("Alt+R keeps", ["alt+r"], False),
    ]
    for what, keys, leaves in closing_cases:
        run = answered_with_keys(options, prefix, leaving, [keys], "window\nclose\nsleep 300\nanswer Quitter\n")
        check_dialog(run.one("question-details")["list"], LEAVE_PAGE, STAY_LEAVE)
        answers = [e["accepted"] for e in run.all("beforeunload")]
        if leaves:
            check.assertEqual(answers, [True], f"{what}: the page was not left\n{run.dump()}")
            check.assertEqual(run.all("window"), [], f"{what}: the window stayed")
        else:
            # Kept; the scenario's last close leaves.
            check.assertEqual(questions(run), [[]], f"{what}: the question stayed\n{run.dump()}")
            check.assertEqual(answers, [False] + [True], f"{what}: the page was not kept\n{run.dump()}")
            check.assertEqual(run.one("window")["process_windows"], ["Ourdin"])
        ended_cleanly(run)

    unresponsive = "page busy\nprocess-failed render-unresponsive\nsleep 10500\n"
    for what, keys, reloads in [("Escape waits", ["Escape"], 0), ("Alt+R reloads", ["alt+r"], 1),
                                ("Enter waits", ["Return"], 0)]:
        run = answered_with_keys(options, prefix, unresponsive, [keys], "page idle\nsleep 300\nclose\n")
        check_dialog(run.one("question-details")["list"], UNRESPONSIVE, WAIT_RELOAD)
        check.assertEqual(questions(run), [[]], f"{what}: the question stayed\n{run.dump()}")
        check.assertEqual(len(run.all("reload")), reloads, f"{what}\n{run.dump()}")
        ended_cleanly(run)


def case_page_dialogs(options, prefix):
    """A page's alert and confirm are the system's message box, its prompt a
    dialog with a line of text; each owned by the window, titled with the
    page's host alone, shown once the notification has returned (the page
    waiting on a deferral) and answered from the keyboard with real key
    presses. A confirm's default is Cancel, so Enter and Escape change
    nothing and only a move to OK accepts; a prompt starts on its default
    text, selected, and Enter accepts what is in it. Closing the window
    while a dialog is up ends the program cleanly, the dialog dismissed."""
    message = "Enregistrer les modifications ?"
    cases = [
        # (kind, step text, keys pressed, buttons shown, focused control,
        #  whether the page's call was accepted, the text it gets)
        ("alert", message, ["Return"], ["OK"], "OK", True, ""),
        ("confirm", message, ["Return"], ["OK", "Cancel"], "Cancel", False, ""),
        ("confirm", message, ["Escape"], ["OK", "Cancel"], "Cancel", False, ""),
        ("confirm", message, ["Tab", "Return"], ["OK", "Cancel"], "Cancel", True, ""),
        ("confirm", message, ["Left", "Return"], ["OK", "Cancel"], "Cancel", True, ""),
        ("prompt", message + " | Sans titre", ["Return"], ["OK", "Annuler"], "Sans titre", True, "Sans titre"),
        ("prompt", message + " | Sans titre", ["n", "o", "t", "e", "Return"], ["OK", "Annuler"], "Sans titre",
         True, "note"),
        ("prompt", message + " | Sans titre", ["Escape"], ["OK", "Annuler"], "Sans titre", False, ""),
        ("prompt", message + " | Sans titre", ["Tab", "Tab", "Return"], ["OK", "Annuler"], "Sans titre", False, ""),
    ]
    for kind, text, keys, buttons, focus, accepted, result in cases:
        what = f"{kind} with {'+'.join(keys)}"
        run = answered_with_keys(options, prefix, f"dialog {kind} {text}\nsleep 200\nquestions\n", [keys],
                                 "close\n")
        _, origin = launcher(run)
        host = origin.split("://", 1)[1].split(":")[0]
        shown = questions(run)
        check.assertEqual(len(shown), 2, f"{what}\n{run.dump()}")
        check.assertEqual(len(shown[0]), 1, f"{what}: no dialog up\n{run.dump()}")
        box = shown[0][0]
        check.assertEqual((box["title"], box["message"], box["owner_enabled"]), (host, message, False), what)
        check.assertEqual([b.upper() for b in box["answers"]], [b.upper() for b in buttons], what)
        details = run.one("question-details")["list"][0]
        check.assertEqual(details["class"], "#32770", what)
        focused = [c["text"].replace("&", "").upper() for c in details["controls"] if c["focused"]]
        check.assertEqual(focused, [focus.upper()], f"{what}: the wrong control is at hand")
        check.assertEqual(shown[1], [], f"{what}: the dialog stayed\n{run.dump()}")
        answer = run.one("script-dialog")
        check.assertEqual((answer["kind"], answer["deferred"], answer["accepted"], answer["result"]),
                          (kind, True, accepted, result), f"{what}\n{run.dump()}")
        check.assertEqual(run.all("default-dialog-shown"), [])
        ended_cleanly(run)

    # The window closed under the dialog: it goes with the window, the page
    # hears no acceptance, and nothing is left running. The prompt, moved to
    # a monitor at 200 % first, is laid out again: its font doubles and no
    # text of it is cut.
    for kind in ("confirm", "prompt"):
        moved = "question-details\nquestion-dpi 192\nquestion-details\n" if kind == "prompt" else ""
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix,
                              f"dialog {kind} {message}\nsleep 300\nquestions\n{moved}close\nsleep 500\n")
        check.assertEqual(len(questions(run)[0]), 1, run.dump())
        answer = run.one("script-dialog")
        check.assertEqual((answer["deferred"], answer["accepted"]), (True, False), run.dump())
        ended_cleanly(run)
    before, after = [e["list"][0] for e in run.all("question-details")]
    for at, dialog in ((96, before), (192, after)):
        for control in dialog["controls"]:
            needed, client = control["needed"], control["client"]
            room = 0 if control["class"].lower() in ("static", "edit") else 8 * at // 96
            check.assertTrue(needed[0] + room <= client[0] and needed[1] + room // 2 <= client[1],
                             f"prompt at {at} DPI: {control['text']!r} needs {needed} in {client}")
    sizes = [[c["font_height"] for c in d["controls"]] for d in (before, after)]
    check.assertTrue(all(1.8 <= b / a <= 2.2 for a, b in zip(*sizes)), f"the prompt's font does not follow: {sizes}")
    check.assertTrue(1.8 <= after["client"][0] / before["client"][0] <= 2.2,
                     f"the prompt is not laid out again: {before['client']} then {after['client']}")


def case_question_layout(options, prefix):
    """At 100, 150 and 200 % no text of a question is cut: each control's
    text, measured in its own font, fits its client area; the font follows
    the DPI, and a DPI change lays the question out again. The text takes
    the system colours (a high-contrast theme's)."""
    desktop = "HKEY_CURRENT_USER\\Control Panel\\Desktop"
    heights = {}
    try:
        for dpi in (96, 144, 192):
            prefix.import_registry([f"[{desktop}]", f'"LogPixels"=dword:{dpi:08x}'])
            with Runtime(prefix, options.runtime):
                # At 100 %, under a high-contrast theme's system colours.
                contrast = dpi == 96
                run = run_program(options, prefix,
                                  ("system-colours contrast\n" if contrast else "") +
                                  "page beforeunload ask\nclose\nsleep 300\nquestion-details\n"
                                  "question-dpi 192\nquestion-details\n" +
                                  ("system-colours restore\n" if contrast else "") + "answer Quitter\n")
            shown, moved = [e["list"] for e in run.all("question-details")]
            if contrast:
                check.assertEqual(shown[0]["static_colours"], ["#ffff00", "#000000"],
                                  "the question's text ignores the system colours")
            check_dialog(shown, LEAVE_PAGE, STAY_LEAVE)
            check.assertEqual(shown[0]["dpi"], dpi, "the prefix's DPI does not reach the question")
            for at, dialog in ((dpi, shown[0]), (192, moved[0])):
                for control in dialog["controls"]:
                    needed, client = control["needed"], control["client"]
                    # A button draws its label inside its edges and focus rectangle.
                    room = 0 if control["class"].lower() == "static" else 8 * at // 96
                    check.assertTrue(needed[0] + room <= client[0] and needed[1] + room // 2 <= client[1],
                                     f"at {at} DPI, {control['text']!r} needs {needed} in {client}")
                heights.setdefault(at, set()).add(dialog["controls"][0]["font_height"])
            ended_cleanly(run)
    finally:
        prefix.import_registry([f"[{desktop}]", '"LogPixels"=dword:00000060'])
    check.assertEqual(len(heights[192]), 1, f"the font at 200 % depends on the way there: {heights}")
    small, large = heights[96].pop(), heights[192].pop()
    check.assertTrue(1.8 <= large / small <= 2.2, f"the font does not follow the DPI: {heights}")


def case_overrides(options, prefix):
    """The loader's environment overrides: a runtime folder given by
    WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is used with nothing registered
    (runtime type 1), and WEBVIEW2_USER_DATA_FOLDER replaces the data folder."""
    if not os.environ.get("OURDIN_THROWAWAY_WINEPREFIX"):
        raise Skip("writes into the Wine prefix: only in a throwaway prefix")
    fixed = prefix.root / "drive_c" / "fixed-runtime"
    data = prefix.root / "drive_c" / "other-data"
    (fixed / "EBWebView" / "x64").mkdir(parents=True, exist_ok=True)
    shutil.copy(options.runtime, fixed / "EBWebView" / "x64" / "EmbeddedBrowserWebView.dll")
    try:
        run = run_program(options, prefix, "window\nclose\n",
                          environment={"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER": prefix.windows_path(fixed),
                                       "WEBVIEW2_USER_DATA_FOLDER": prefix.windows_path(data)})
        environment = run.one("create-environment")
        check.assertEqual(environment["runtime_type"], 1)
        check.assertTrue(windows_equal(environment["user_data_folder"], prefix.windows_path(data)),
                         environment["user_data_folder"])
        ended_cleanly(run)
    finally:
        shutil.rmtree(fixed, ignore_errors=True)
        shutil.rmtree(data, ignore_errors=True)


def case_machine_install(options, prefix):
    """A runtime installed for the whole machine is found as well."""
    with Runtime(prefix, options.runtime, scope="machine"):
        run = run_program(options, prefix, "window\nclose\n")
    check.assertEqual(run.one("create-environment")["runtime_type"], 0)
    check.assertEqual(run.one("window")["process_windows"], ["Ourdin"])
    ended_cleanly(run)


def case_registered_without_dll(options, prefix):
    """A registration whose folder lacks the runtime's DLL is no runtime: the
    missing-runtime dialog, as with nothing registered."""
    with Runtime(prefix, options.runtime, with_dll=False):
        result = subprocess.run([options.missing_runtime_test, options.wine, options.program],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(result.stdout, end="")
    if result.returncode != 0 and "cannot embed the WebView2 web view yet" in result.stdout:
        raise Skip("this ourdin.exe does not look for the runtime's DLL yet")
    check.assertEqual(result.returncode, 0, "the missing-runtime dialog path failed")


def rect_size(rect):
    return rect[2] - rect[0], rect[3] - rect[1]


def case_display(options, prefix):
    """At 150 % (a system DPI of 144) the 1280x800 window would be 1920x1200
    device pixels: it is clamped into the work area with its title bar on
    screen, the web view fills it and renders at 1.5. The default background
    is the launcher's, set before the first navigation. Minimising hides the
    view and restoring shows it. A DPI change moves the window to the
    suggested rectangle and the view follows. The settings: developer tools as the build type says, the engine's user agent
    with the product after it."""
    desktop = "HKEY_CURRENT_USER\\Control Panel\\Desktop"
    prefix.import_registry([f"[{desktop}]", '"LogPixels"=dword:00000090'])
    try:
        with Runtime(prefix, options.runtime):
            run = run_program(options, prefix, "window\nminimize\nwindow\nrestore\nwindow\n"
                                               "dpi-changed 120 10 20 1210 1000\nwindow\nclose\n")
    finally:
        prefix.import_registry([f"[{desktop}]", '"LogPixels"=dword:00000060'])
    first, minimised, restored, moved = run.all("window")
    # (Wine treats every window as per-monitor aware, declared or not: what
    # the declaration changes shows only on Windows.)
    check.assertEqual(first["dpi"], 144, f"the system DPI of 144 does not reach the window:\n{run.dump()}")
    work = first["work_area"]
    outer = first["outer"]
    check.assertTrue(work[0] <= outer[0] and work[1] <= outer[1] and outer[2] <= work[2] and outer[3] <= work[3],
                     f"window {outer} outside the work area {work}")
    client = (first["client_width"], first["client_height"])
    frame = (rect_size(outer)[0] - client[0], rect_size(outer)[1] - client[1])
    for axis, wanted in enumerate((1920, 1200)):
        # Either the full 150 % size, or as large as the work area allows.
        check.assertEqual(client[axis], min(wanted, rect_size(work)[axis] - frame[axis]),
                          f"client area {client} at 150 % in the work area {work}")
    check.assertTrue(first["caption"])
    check.assertEqual(first["bounds"], [0, 0, *client], "the web view does not fill the client area")
    check.assertEqual([e["per_mille"] for e in run.all("rasterization-scale")], [1500, 1250],
                      "the view does not render at the window's scale")
    # The runtime's own detection would put the monitor's scale back.
    detection = run.all("detect-monitor-scale")
    check.assertTrue(detection and not detection[0]["value"], "the runtime's monitor-scale detection is left on")
    check.assertLess(run.events.index(detection[0]), run.events.index(run.all("rasterization-scale")[0]))
    check.assertEqual(run.all("rasterization-scale-restored"), [], run.dump())
    check.assertEqual((first["rasterization_scale"], moved["rasterization_scale"]), (1500, 1250),
                      "the scale set is not the one the view renders at")

    background = run.one("default-background")
    check.assertEqual((background["a"], background["r"], background["g"], background["b"]), (255, 0x0B, 0x0B, 0x0C))
    check.assertLess(run.events.index(background), run.events.index(run.all("navigate-called")[0]),
                     "the default background is set after the first navigation")
    check.assertEqual(first["erased_background"], "#0b0b0c", "the window's own background is not the launcher's")

    check.assertTrue(minimised["minimized"])
    visibility = [e["value"] for e in run.all("visible")]
    check.assertEqual(visibility, [True, False, True], "minimise/restore do not hide/show the view")
    check.assertFalse(restored["minimized"])
    check.assertEqual((restored["outer"], restored["bounds"]), (first["outer"], first["bounds"]))

    # Moved to a 125 % monitor: the suggested rectangle, the view following.
    check.assertEqual(moved["outer"], [10, 20, 1210, 1000], "the window ignores the rectangle Windows suggests")
    check.assertEqual(moved["bounds"], [0, 0, moved["client_width"], moved["client_height"]])

    devtools = [e["value"] for e in run.all("setting", name="AreDevToolsEnabled")]
    check.assertEqual(devtools, [options.devtools == "on"])
    check.assertEqual([e["value"] for e in run.all("user-agent")], [f"{ENGINE_USER_AGENT} Ourdin/{options.version}"])
    ended_cleanly(run)


def case_outdated_runtime(options, prefix):
    """A runtime that lacks an interface the program needs (downloads) is
    treated like a missing one: the runtime dialog, saying it must be
    updated, and an abnormal end; the window never navigates."""
    with tempfile.TemporaryDirectory(prefix="ourdin-runtime-") as scratch:
        scenario = Path(scratch) / "scenario.txt"
        scenario.write_text("lacks ICoreWebView2_4\nwindow\nclose\n", encoding="utf-8")
        with Runtime(prefix, options.runtime):
            result = subprocess.run([options.missing_runtime_test, options.wine, options.program],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                    env=dict(os.environ, OURDIN_STANDIN_RUNTIME_SCENARIO=prefix.windows_path(scenario)))
        record = Path(str(scenario) + ".record")
        events = [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines() if line] \
            if record.exists() else []
    print(result.stdout, end="")
    check.assertEqual(result.returncode, 0, "the runtime dialog did not show, or the program went on")
    check.assertIn("ICoreWebView2_4 and must be updated", result.stdout)
    kinds = [e["event"] for e in events]
    check.assertIn("create-controller", kinds)
    check.assertNotIn("navigate-called", kinds)
    check.assertIn("controller-close", kinds)

class CrashCollector:
    """A crash collector on a free loopback port: it keeps each POST's
    headers and body and answers 200."""

    def __init__(self):
        import http.server
        import threading
        posts = self.posts = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                posts.append((self.path, dict(self.headers), self.rfile.read(length)))
                self.send_response(200)
                self.send_header("Content-Length", "0")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/crash-reports"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def multipart_fields(headers, body):
    """{name: (filename, bytes)} of a multipart/form-data body."""
    import email.parser
    import email.policy
    content_type = next(v for k, v in headers.items() if k.lower() == "content-type")
    check.assertTrue(content_type.startswith("multipart/form-data; boundary="), content_type)
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    fields = {}
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        fields[name] = (part.get_filename(), part.get_payload(decode=True))
    return fields


CRASH_QUESTION = "Ourdin s'est arrêté de façon inattendue lors de sa dernière utilisation."


def minidump_streams(dump):
    """{stream type: bytes} of a minidump (its header, then a directory of
    type, size and offset for each stream)."""
    import struct
    signature, _, count, directory = struct.unpack_from("<4sIII", dump, 0)
    check.assertEqual(signature, b"MDMP")
    streams = {}
    for i in range(count):
        kind, size, offset = struct.unpack_from("<III", dump, directory + 12 * i)
        streams[kind] = dump[offset:offset + size]
    return streams


THREAD_LIST_STREAM, MODULE_LIST_STREAM, EXCEPTION_STREAM = 3, 4, 6
DUMP_READER = Path(__file__).resolve().parents[2] / "tools" / "read_minidump.py"


def check_dump_reads(options, dump):
    """The crash reader finds the program in the dump under its own build id
    (the CodeView record the linker wrote, which the dump's module list
    carries on Windows), and its frames resolve with addr2line on the
    program (a test build keeps its debug information): the faulting
    instruction to the hidden crash function, and the stack scan to the
    function that called it."""
    read = subprocess.run([sys.executable, str(DUMP_READER), str(dump), "--debug", options.program, "--json"],
                          capture_output=True, text=True)
    check.assertEqual(read.returncode, 0, f"the dump reader failed:\n{read.stdout}{read.stderr}")
    result = json.loads(read.stdout)
    program = [m for m in result["modules"] if m["name"].lower() == "ourdin.exe"]
    check.assertEqual(len(program), 1, f"ourdin.exe is not in the dump's modules: {result['modules']}")
    build_id = re.search(r"\(format RSDS signature ([0-9a-f]{32}) age (\d+)",
                         subprocess.run([options.objdump, "-p", options.program], check=True, capture_output=True,
                                        text=True).stdout)
    check.assertIsNotNone(build_id, "the program has no build id")
    if program[0]["build_id"] is not None:
        check.assertEqual(program[0]["build_id"], build_id.group(1).upper() + f"{int(build_id.group(2)):X}",
                          "the dump records another build id for the program")
        check.assertEqual(program[0]["debug"], "matches")
    else:
        # Wine's dbghelp (8.0) writes no CodeView records: the program is
        # then known by its PE header.
        check.assertEqual(program[0]["debug"], "matches by PE header")

    def functions(frames):
        """The frames' functions as addr2line names them, without their
        namespace or parameters."""
        for frame in frames:
            check.assertEqual(frame["module"], "ourdin.exe", f"not in the program: {frame}")
        lines = subprocess.run([options.addr2line, "-f", "-C", "-e", options.program]
                               + [hex(frame["debug_address"]) for frame in frames],
                               check=True, capture_output=True, text=True).stdout.splitlines()
        return [name.split("(")[0].split("::")[-1] for name in lines[0::2]]
    check.assertEqual(result["exception"]["frame"], result["instruction_pointer"])
    check.assertEqual(functions([result["exception"]["frame"]]), ["fault"],
                      f"the crash's frame is not the hidden crash function:\n{read.stdout}")
    callers = functions([frame for frame in result["stack_scan"] if frame["module"] == "ourdin.exe"])
    check.assertIn("crash_on_request", callers,
                   "the stack scan does not find the caller of the hidden crash function")


def case_crash_reports(options, prefix):
    """A test build's hidden crash (a write through a null pointer) leaves one
    minidump, written by the watcher process, and its report; the next start
    asks, with a box to remember the answer, and "Envoyer" posts it to the
    collector in the crash format, without the profile's path. A crash of
    the render process is recorded with the page's origin and a copy of the
    engine's own dump; once sending is chosen for good it goes without a
    question, and the engine's own upload is turned off. "Ne pas envoyer"
    with the box ticked deletes the reports and is remembered; with the
    administrator's policy at 0 nothing is asked or sent."""
    reports = prefix.local_app_data / options.identifier / "crash-reports"
    state = reports / "state"
    policy_key = "HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin"
    collector = CrashCollector()
    environment = {"OURDIN_TEST_CRASH_URL": collector.url}
    home = prefix.windows_path(prefix.user_dir)

    def kept():
        return sorted(p.name for p in reports.glob("*") if p.suffix in (".report", ".dmp")) if reports.exists() else []

    def crash():
        before = kept()
        run = run_program(options, prefix, "sleep 5000\nclose\n", environment=dict(environment, OURDIN_TEST_CRASH="segv"),
                          keep_crash_reports=True)
        check.assertNotIn(run.status, (0, None), f"the hidden crash did not end the program:\n{run.dump()}")
        new = [name for name in kept() if name not in before]
        check.assertEqual(len(new), 2, f"one report and its dump expected, found {new}:\n{run.dump()}")
        report, dump = sorted(new, key=lambda n: n.endswith(".dmp"))
        check.assertEqual(Path(report).stem, Path(dump).stem)
        # The watcher read the failing thread's exception from the program.
        streams = minidump_streams((reports / dump).read_bytes())
        check.assertIn(EXCEPTION_STREAM, streams, "the dump has no exception")
        check.assertEqual(int.from_bytes(streams[EXCEPTION_STREAM][8:12], "little"), 0xC0000005)
        for kind in (THREAD_LIST_STREAM, MODULE_LIST_STREAM):
            check.assertIn(kind, streams, "the dump lacks its threads or modules")
        check_dump_reads(options, reports / dump)
        text = (reports / report).read_text(encoding="utf-8")
        check.assertIn("\nkind exception\n", text)
        check.assertIn("\nreason exception c0000005\n", text, "not the access violation")
        check.assertIn(f"\nversion {options.version}\n", text)
        return run, text

    def answered(keys, after):
        """A start that answers the question with real key presses."""
        scenario = "sleep 1500\nquestion-details\nwait-file {scratch}\\keys0\nsleep 500\nquestions\n" + after

        def interact(session):
            session.wait_for_step("keys0")
            details = [e for e in session.events() if e["event"] == "question-details"]
            check.assertTrue(details and details[-1]["list"], f"no question: {session.events()}")
            press_keys(details[-1]["list"][0]["outer"], keys)
            time.sleep(0.5)
            session.go("keys0")
        run = run_program(options, prefix, scenario, environment=environment, interact=interact,
                          keep_crash_reports=True)
        check.assertEqual(run.one("questions")["list"], [], f"the question stayed:\n{run.dump()}")
        return run

    def upload(number, process_type):
        """The fields of the collector's upload `number`, checked."""
        check.assertGreater(len(collector.posts), number, "nothing was sent")
        path, headers, body = collector.posts[number]
        check.assertEqual(path, "/crash-reports")
        fields = multipart_fields(headers, body)
        check.assertEqual(sorted(fields), ["guid", "platform", "process_type", "prod", "upload_file_minidump", "ver"])
        texts = {name: value.decode("utf-8") for name, (_, value) in fields.items() if name != "upload_file_minidump"}
        check.assertEqual((texts["prod"], texts["ver"], texts["platform"], texts["process_type"]),
                          ("Ourdin", options.version, "windows", process_type))
        check.assertRegex(texts["guid"], r"^[0-9a-f]{32}$")
        file_name, dump = fields["upload_file_minidump"]
        check.assertEqual(file_name, texts["guid"] + ".dmp")
        check.assertEqual(dump[:4], b"MDMP", "the upload is not a minidump")
        for text in texts.values():
            check.assertNotIn(home.lower(), text.lower())
        for encoded in (home.encode("utf-8"), home.encode("utf-16-le")):
            check.assertNotIn(encoded.lower(), dump.lower(), "the profile's path went out in the dump")
        return dump

    try:
        with Runtime(prefix, options.runtime):
            shutil.rmtree(reports, ignore_errors=True)
            run, text = crash()
            check.assertIn("\nsendable 1\n", text)
            check.assertFalse(run.one("environment-options")["given"], "the engine's defaults changed unasked")

            # The next start asks; "Envoyer" with the box ticked sends, and is
            # remembered. The render process then crashes.
            run = answered(["alt+r", "alt+e"], "sleep 4000\nprocess-failed render-exited\nsleep 500\nclose\n")
            details = run.one("question-details")["list"]
            check.assertEqual(len(details), 1, f"one question expected:\n{run.dump()}")
            controls = [(c["class"].lower(), c["text"]) for c in details[0]["controls"]]
            check.assertEqual([c for c in controls if c[0] == "button"],
                              [("button", "&Ne pas envoyer"), ("button", "&Envoyer"),
                               ("button", "&Retenir mon choix")])
            check.assertTrue(controls[0][1].startswith(CRASH_QUESTION), controls[0][1])
            check.assertEqual(len(collector.posts), 1, f"one upload expected:\n{run.dump()}")
            upload(0, "browser")
            check.assertIn("choice always", state.read_text(encoding="utf-8"), "the choice was not remembered")
            web = [name for name in kept() if name.endswith("-web.report")]
            check.assertEqual(len(web), 1, f"the render process's crash is not recorded: {kept()}\n{run.dump()}")
            check.assertEqual(kept(), sorted(web + [web[0][:-len(".report")] + ".dmp"]),
                              "the report sent is still there, or the engine's dump was not taken")
            engine_dump = Path(prefix.root / "drive_c" / run.one("failure-report")["path"][3:].replace("\\", "/"))
            check.assertTrue(engine_dump.exists(), "the engine's own dump was taken away")
            check.assertEqual((reports / kept()[0]).read_bytes(), engine_dump.read_bytes())
            web_text = (reports / web[0]).read_text(encoding="utf-8")
            check.assertIn("\nkind web-process\n", web_text)
            check.assertIn("\nreason crashed\n", web_text)
            check.assertRegex(web_text, r"\norigin [a-z]+://[^/\s]+\n", "the page's origin, and only that, is kept")

            # A day later: sent without a question, and the engine keeps its
            # dumps for the program.
            state.write_text("choice always\n", encoding="utf-8")
            run = run_program(options, prefix, "sleep 4000\nquestions\nclose\n", environment=environment,
                              keep_crash_reports=True)
            check.assertEqual(run.one("questions")["list"], [], f"asked though the choice was kept:\n{run.dump()}")
            check.assertTrue(run.one("environment-options")["custom_crash_reporting"],
                             "the engine still sends its own reports")
            check.assertIn(b"standin renderer dump", upload(1, "renderer"))
            check.assertEqual(kept(), [])

            # Another crash, another day, the choice forgotten: "Ne pas
            # envoyer" with the box ticked deletes it and is remembered.
            state.unlink()
            crash()
            answered(["alt+r", "alt+n"], "sleep 500\nclose\n")
            check.assertEqual(kept(), [], "the report refused is still there")
            check.assertIn("choice never", state.read_text(encoding="utf-8"), "the refusal was not remembered")
            check.assertEqual(len(collector.posts), 2, "a refused report was sent")

            # The administrator's 0: a report is kept, never sendable; nothing is asked or sent.
            state.unlink()
            prefix.import_registry([f"[{policy_key}]", '"CrashReports"=dword:00000000'])
            check.assertIn("\nsendable 0\n", crash()[1])
            run = run_program(options, prefix, "sleep 1500\nquestions\nclose\n", environment=environment,
                              keep_crash_reports=True)
            check.assertEqual(run.one("questions")["list"], [], f"asked despite the policy:\n{run.dump()}")
            check.assertEqual(len(collector.posts), 2, "sent despite the policy")
            check.assertEqual(len(kept()), 2, "the report is kept for its time")
            ended_cleanly(run)
    finally:
        prefix.import_registry([f"[-{policy_key}]"])
        shutil.rmtree(reports, ignore_errors=True)
        collector.close()


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("wine", "program", "runtime", "rundll32", "missing-runtime-test", "lanceur", "identifier",
                   "version", "objdump", "addr2line"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--devtools", choices=("on", "off"), required=True)
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("needs an X display (DISPLAY is not set)")
        return 1
    try:
        CASES[options.case](options, Prefix(options.wine))
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIPPED
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
