#!/usr/bin/env python3
"""The Windows program updating itself, end to end under Wine, in the
throwaway prefix of scripts/test-windows.sh: the test build's setup
installed per user, a signed manifest and a newer setup served by this
test's own loopback server, the download, and the setup run at the next
start.

  update_test.py CASE --wine WINE --build-json SETUP_BUILD_JSON --runtime DLL
                 --key PEM --identifier ID --lanceur DIR --version VERSION
                 --app-url URL --output DIR --failing-setup EXE

The manifest is signed with openssl and the test build's throwaway key (the
one compiled into the program as "test"). Exits 0 when the case passes, 1
when it fails, 77 when it cannot run here.
"""
import argparse
import hashlib
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
sys.path.insert(0, str(Path(__file__).resolve().parent / "setup"))
from runtime_test import LEAVE_PAGE, Runtime, check, reg_string  # noqa: E402
from setup_test import Context, end_programs, run_case, run_installed  # noqa: E402

PORT = 18771
NEWER = "1.2.2"
# Guards against a hung chain of processes, not measures.
CHAIN_LIMIT = 240


class Server:
    """Serves a few files on the update port and records the paths asked."""

    def __init__(self):
        self.files = {}
        self.requests = []
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                outer.requests.append(self.path)
                body = outer.files.get(self.path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", PORT), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def sign(key, data):
    signature = subprocess.run(["openssl", "dgst", "-sha256", "-sign", key], input=data, capture_output=True,
                               check=True).stdout
    import base64
    return b"test\n" + base64.b64encode(signature) + b"\n"


def manifest_of(setup_bytes, version=NEWER, serial=1, sha256=None):
    return json.dumps({
        "format": 1, "serial": serial, "expires": "2099-12-31", "version": version,
        "url": f"http://127.0.0.1:{PORT}/setup.exe", "size": len(setup_bytes),
        "sha256": sha256 or hashlib.sha256(setup_bytes).hexdigest(), "notes": "Corrections.",
    }).encode()


def publish(server, key, setup_bytes, version=NEWER, serial=1, sha256=None):
    manifest = manifest_of(setup_bytes, version, serial, sha256)
    server.files = {"/update.json": manifest, "/update.json.sig": sign(key, manifest), "/setup.exe": setup_bytes}


def program_of_version(program, current, newer):
    """The test build's program as a build of `newer` would be: the updater
    counts a setup as installed only when the program it leaves reports the
    newer version, so the compiled-in version strings (same length) are
    replaced, and a trailing mark keeps the bytes apart even where they are
    not."""
    assert len(current) == len(newer), (current, newer)
    patched, count = program, 0
    for old, new in ((f"\0{current}\0".encode(), f"\0{newer}\0".encode()),
                     (current.encode("utf-16-le"), newer.encode("utf-16-le"))):
        count += patched.count(old)
        patched = patched.replace(old, new)
    check.assertGreater(count, 0, f"no version string {current} in the test build's program")
    return patched + b"\0newer build"


class Update:
    def __init__(self, context, options):
        self.context = context
        self.options = options
        self.updates = context.profile / "updates"
        self.newer_program = program_of_version(context.program_bytes(), context.options.version, NEWER)
        program = context.scratch / "ourdin-newer.exe"
        program.write_bytes(self.newer_program)
        self.newer_setup = context.make_setup(f"Ourdin_{NEWER}_x64-setup.exe", version=NEWER, program=program)
        self.current_setup = context.make_setup("Ourdin_current_x64-setup.exe")

    def state(self):
        path = self.updates / "state.json"
        return json.loads(path.read_text()) if path.exists() else None

    def install_current(self):
        check.assertIn(self.context.install(self.current_setup), (0, 6), "the silent setup failed")

    def run_until(self, condition, what, scenario):
        """Runs the installed program, then waits for `condition` (the chain
        of processes a setup starts ends by itself)."""
        run = run_installed(self.context, self.context.user_folder / "ourdin.exe", scenario)
        deadline = time.monotonic() + CHAIN_LIMIT
        while not condition():
            check.assertLess(time.monotonic(), deadline, f"{what}; state: {self.state()}\n{run.dump()}")
            time.sleep(1)
        return run


def case_apply(context, options):
    """Installed → the signed manifest for a newer version → its setup
    downloaded and offered in the window → the next start runs it: the
    uninstall entry and the program are the newer ones, the profile kept."""
    update = Update(context, options)
    server = Server()
    try:
        with Runtime(context.prefix, options.runtime):
            update.install_current()
            (context.profile / "EBWebView").mkdir(parents=True, exist_ok=True)
            (context.profile / "EBWebView" / "Cookies").write_bytes(b"session")
            publish(server, options.key, update.newer_setup.read_bytes())
            ready = update.updates / NEWER / f"setup-{NEWER}.exe"
            run = update.run_until(
                lambda: (update.state() or {}).get("ready") is not None, "no setup became ready",
                f"window\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\nquestions\nclose\n")
            check.assertEqual(ready.read_bytes(), update.newer_setup.read_bytes())
            check.assertEqual(server.requests[:3], ["/update.json", "/update.json.sig", "/setup.exe"])
            questions = [e for e in run.events if e.get("event") == "questions"]
            check.assertIn("Une nouvelle version d'Ourdin (1.2.2) est prête.", json.dumps(questions, ensure_ascii=False),
                           run.dump())

            def applied():
                values = context.registry(context.key) or {}
                state = update.state() or {}
                return values.get("DisplayVersion") == NEWER and state.get("applying") is None \
                    and not state.get("attempts")
            update.run_until(applied, "the newer setup was not applied", "window\nclose\n")
            check.assertEqual((context.user_folder / "ourdin.exe").read_bytes(), update.newer_program)
            check.assertEqual((context.profile / "EBWebView" / "Cookies").read_bytes(), b"session")
    finally:
        server.close()


def case_refusals(context, options):
    """A setup one byte off its digest is deleted and never offered; a
    manifest with a bad signature, for the running version, or with a
    replayed lower serial downloads nothing; a setup downloaded before the
    policy turned to notify only is not run, and goes when the publisher
    withdraws it; policy "off" sends no request at all, and neither does a
    per-user copy on a machine where the MSI is installed."""
    update = Update(context, options)
    server = Server()
    try:
        with Runtime(context.prefix, options.runtime):
            update.install_current()
            setup = update.newer_setup.read_bytes()
            tampered = setup[:-1] + bytes([setup[-1] ^ 1])
            publish(server, options.key, tampered, sha256=hashlib.sha256(setup).hexdigest())
            update.run_until(lambda: "/setup.exe" in server.requests, "the setup was not asked for",
                             "window\nsleep 4000\nclose\n")
            time.sleep(2)
            check.assertFalse((update.updates / NEWER).exists(), "the tampered setup was kept")
            check.assertIsNone((update.state() or {}).get("ready"))

            publish(server, options.key, setup)
            server.files["/update.json.sig"] = sign(options.key, server.files["/update.json"] + b" ")
            server.requests.clear()
            update.run_until(lambda: "/update.json.sig" in server.requests, "the manifest was not asked for",
                             "window\nsleep 3000\nclose\n")
            time.sleep(2)
            check.assertNotIn("/setup.exe", server.requests, "downloaded after a bad signature")

            # The running version, then a serial lower than one seen: asked
            # for, never downloaded.
            for version, serial in ((options.version, 5), (NEWER, 2)):
                publish(server, options.key, setup, version=version, serial=serial)
                server.requests.clear()
                update.run_until(lambda: "/update.json.sig" in server.requests, "the manifest was not asked for",
                                 "window\nsleep 3000\nclose\n")
                time.sleep(2)
                check.assertNotIn("/setup.exe", server.requests, f"downloaded {version} with serial {serial}")
            check.assertEqual((update.state() or {}).get("highest_serial"), 5)

            # A setup downloaded, then the policy turned to notify only: the
            # next start does not run it. The publisher then withdraws it (the
            # manifest offers the running version again): the waiting setup
            # and its folder go.
            # (Another setup than the one refused above, whose version and
            # digest are not fetched again; it never runs.)
            waiting = Path(options.failing_setup).read_bytes()
            publish(server, options.key, waiting, serial=6)
            ready = update.updates / NEWER / f"setup-{NEWER}.exe"
            update.run_until(lambda: (update.state() or {}).get("ready") is not None, "no setup became ready",
                             f"window\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\nclose\n")
            context.prefix.import_registry(["[HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]", '"Updates"=dword:00000002'])
            try:
                run_installed(context, context.user_folder / "ourdin.exe", "window\nsleep 2000\nclose\n")
                time.sleep(2)
                state = update.state() or {}
                check.assertEqual((state.get("attempts"), state.get("applying")), ({}, None),
                                  f"a setup ran after the policy turned to notify only: {state}")
                check.assertEqual((context.registry(context.key) or {}).get("DisplayVersion"), options.version)
                check.assertTrue(ready.exists(), "the waiting setup went without a withdrawal")
                publish(server, options.key, waiting, version=options.version, serial=7)
                update.run_until(lambda: (update.state() or {}).get("ready") is None,
                                 "the withdrawn setup is still waiting", "window\nsleep 3000\nclose\n")
                time.sleep(1)
                check.assertFalse(ready.parent.exists(), "the withdrawn setup's folder is kept")
                check.assertEqual((context.registry(context.key) or {}).get("DisplayVersion"), options.version)
            finally:
                context.prefix.import_registry(["[-HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]"])

            context.prefix.import_registry(["[HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]", '"Updates"=dword:00000000'])
            try:
                server.requests.clear()
                run_installed(context, context.user_folder / "ourdin.exe", "window\nsleep 4000\nclose\n")
                check.assertEqual(server.requests, [], "a request with updates turned off")
            finally:
                context.prefix.import_registry(["[-HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]"])

            # The MSI installed on the same machine (its HKLM marker): the
            # per-user copy stands down, even offered a newer version, since
            # that setup would refuse to install beside the MSI.
            publish(server, options.key, setup, serial=8)
            marker = "HKEY_LOCAL_MACHINE\\Software\\Ourdin"
            msi_folder = context.prefix.windows_path(context.machine_folder) + "\\"
            context.prefix.import_registry([f"[{marker}]", '"InstallLocation"=' + reg_string(msi_folder)])
            try:
                server.requests.clear()
                run_installed(context, context.user_folder / "ourdin.exe", "window\nsleep 4000\nclose\n")
                check.assertEqual(server.requests, [], "a per-user copy beside the MSI asked for an update")
            finally:
                context.prefix.import_registry([f"[-{marker}]"])
    finally:
        server.close()


def prefix_processes(names):
    """The processes of this Wine prefix that run one of `names` (file
    names, lower case)."""
    prefix = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            if prefix not in (entry / "environ").read_bytes().split(b"\0"):
                continue
            command = (entry / "cmdline").read_bytes().split(b"\0")[0].decode("utf-8", "replace").strip()
        except OSError:
            continue
        if command.replace("/", "\\").rsplit("\\", 1)[-1].lower() in names:
            found.append(int(entry.name))
    return found


def applying_window_titles():
    """The titles of the visible windows that look like the updater's."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "jour d.Ourdin"],
                           capture_output=True, text=True).stdout.split()
    return [subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
            for window in found]


def wait_until(condition, failure):
    """Waits for `condition`; `failure` is the message, or makes it."""
    deadline = time.monotonic() + CHAIN_LIMIT
    while not condition():
        check.assertLess(time.monotonic(), deadline, failure() if callable(failure) else failure)
        time.sleep(0.5)


def case_failures(context, options):
    """A newer setup that reports success but installs nothing (the
    program it leaves is still the older one), then the same setup killed
    half-way with its helper (as a shutdown would): each attempt is counted
    before the setup runs and neither counts as installed, after each the
    installed program starts as it was, and after the second the next start
    runs that setup no more."""
    server = Server()
    runs = context.scratch / "setup-runs.txt"
    ready = context.profile / "updates" / NEWER / f"setup-{NEWER}.exe"
    program = context.user_folder / "ourdin.exe"
    chain = ("ourdin.exe", "update-helper.exe", f"setup-{NEWER}.exe")

    def state():
        path = context.profile / "updates" / "state.json"
        return json.loads(path.read_text()) if path.exists() else {}

    def start(mode, scenario="window\nsleep 1000\nclose\n"):
        """Starts the installed program with the stand-in setup in `mode`."""
        environment = {"OURDIN_TEST_SETUP_RUNS": context.prefix.windows_path(runs), "OURDIN_TEST_SETUP_MODE": mode}
        return run_installed(context, program, scenario, environment)

    def setup_runs():
        return runs.read_text().splitlines() if runs.exists() else []

    def windows_shown(record):
        lines = record.read_text(encoding="utf-8").splitlines() if record.exists() else []
        return sum(1 for line in lines if json.loads(line).get("event") == "window")

    def started_as_it_was(what):
        """The program that the chain started (or that this start became)
        showed its window; nothing of the chain still runs; the install is
        the current one."""
        record = context.scratch / "scenario.txt.record"
        wait_until(lambda: windows_shown(record) >= 1,
                   f"{what}: the installed program showed no window; state: {state()}; runs: {setup_runs()}")
        wait_until(lambda: not prefix_processes(chain), f"{what}: the program or the update still runs")
        check.assertEqual(windows_shown(record), 1, f"{what}: not one window")
        check.assertEqual(program.read_bytes(), installed, f"{what}: ourdin.exe changed")
        check.assertEqual((context.registry(context.key) or {}).get("DisplayVersion"), options.version, what)

    try:
        with Runtime(context.prefix, options.runtime):
            check.assertIn(context.install(context.make_setup("Ourdin_current_x64-setup.exe")), (0, 6))
            installed = program.read_bytes()
            publish(server, options.key, Path(options.failing_setup).read_bytes())
            start("fail", f"window\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\nclose\n")
            wait_until(lambda: state().get("ready") is not None, f"no setup became ready; state: {state()}")
            wait_until(lambda: not prefix_processes(chain), "the program still runs after the download")
            check.assertEqual(setup_runs(), [], "the setup ran in the start that downloaded it")

            # First attempt: the setup ends with success, having installed
            # nothing.
            run = start("succeed")
            check.assertEqual(run.all("window"), [], "the start that ran the setup showed its window")
            started_as_it_was("after a setup that installed nothing")
            check.assertEqual(len(setup_runs()), 1, "the failed setup was run again at once")
            check.assertIn("/S /UPDATE /CURRENTUSER", setup_runs()[0])
            check.assertEqual(state().get("attempts"), {NEWER: 1})
            check.assertIsNone(state().get("applying"))
            check.assertIsNotNone(state().get("ready"), "a setup that failed once was dropped")

            # Second attempt: killed half-way, with the helper that ran it.
            run = start("hang")
            check.assertEqual(run.all("window"), [], "the start that ran the setup showed its window")
            wait_until(lambda: len(setup_runs()) == 2, f"the setup was not run again; state: {state()}")
            check.assertEqual(state().get("attempts"), {NEWER: 2}, "the attempt was not counted before the setup ran")
            check.assertEqual(state().get("applying"), NEWER)
            wait_until(lambda: "Mise à jour d'Ourdin…" in applying_window_titles(),
                       f"no \"Mise à jour d'Ourdin…\" window while the setup runs: {applying_window_titles()}")
            for name in ("update-helper.exe", f"setup-{NEWER}.exe"):
                end_programs(context, name)
            wait_until(lambda: not prefix_processes(chain), "the killed update still runs")
            check.assertEqual(program.read_bytes(), installed, "ourdin.exe changed under the killed setup")

            # The next starts: the program as it was, that setup never again.
            for what in ("the start after the killed setup", "a later start"):
                server.requests.clear()
                start("fail", "window\nsleep 3000\nclose\n")
                started_as_it_was(what)
                check.assertIn("/update.json.sig", server.requests, f"{what}: no check for updates")
                check.assertEqual(len(setup_runs()), 2, f"{what}: a setup that failed twice ran again")
                check.assertEqual(state().get("attempts"), {NEWER: 2}, what)
                check.assertIsNone(state().get("ready"), what)
                check.assertIsNone(state().get("applying"), what)
                check.assertNotIn("/setup.exe", server.requests, f"{what}: the failed setup was downloaded again")
            check.assertFalse(ready.parent.exists(), "the failed setup is kept")
    finally:
        server.close()


class ProcessWatch:
    """Records, until stopped, the command line of every process of this
    Wine prefix that it sees (often enough to see short-lived ones)."""

    def __init__(self):
        self.seen = set()
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self.watch, daemon=True)
        self.thread.start()

    def watch(self):
        prefix = f"WINEPREFIX={os.environ['WINEPREFIX']}".encode()
        while not self.stopped.wait(0.05):
            for entry in Path("/proc").iterdir():
                if not entry.name.isdigit():
                    continue
                try:
                    if prefix not in (entry / "environ").read_bytes().split(b"\0"):
                        continue
                    arguments = (entry / "cmdline").read_bytes().decode("utf-8", "replace").split("\0")
                except OSError:
                    continue
                # A process that is ending (a zombie) shows no command line.
                if any(arguments):
                    self.seen.add(tuple(a for a in arguments if a))

    def stop(self):
        self.stopped.set()
        self.thread.join()


# The elevated side's refusals, as the helper keeps them (odd exit codes:
# 2 × the reason + 1).
REFUSED_WRONG_SIZE = 25
REFUSED_WRONG_HASH = 27


def machine_policy(context, value):
    """HKLM's `Updates` policy value, or none."""
    key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Ourdin"
    if value is None:
        context.prefix.import_registry([f"[-{key}]"])
    else:
        context.prefix.import_registry([f"[{key}]", f'"Updates"=dword:{value:08x}'])


def case_machine(context, options):
    """A per-machine install (/ALLUSERS) is its administrators' to update:
    without a policy, and with policy 2 (notify only, which the program
    takes for "off" on a per-machine copy), it asks the server for nothing.
    With HKLM's policy 1 the elevated side refuses what the profile says
    (elevated_side_refuses_the_profile); it downloads the newer setup, and
    the next start runs it per machine: the per-machine entry and program
    are the newer ones, and no per-user copy appears."""
    update = Update(context, options)
    server = Server()
    program = context.machine_folder / "ourdin.exe"
    try:
        with Runtime(context.prefix, options.runtime):
            check.assertIn(context.install(update.current_setup, "/ALLUSERS"), (0, 6), "the per-machine setup failed")
            check.assertEqual((context.registry(context.machine_key) or {}).get("DisplayVersion"), options.version)
            publish(server, options.key, update.newer_setup.read_bytes())
            for policy in (None, 2):
                machine_policy(context, policy)
                server.requests.clear()
                run = run_installed(context, program, "window\nsleep 4000\nclose\n")
                check.assertTrue(run.all("window"), f"the per-machine program did not open its window\n{run.dump()}")
                check.assertEqual(server.requests, [], f"a per-machine copy with policy {policy} asked for an update")
                check.assertFalse((update.updates / NEWER).exists(), f"downloaded with policy {policy}")

            machine_policy(context, 1)
            elevated_side_refuses_the_profile(context, options, update, server, program)
            publish(server, options.key, update.newer_setup.read_bytes())
            server.requests.clear()
            ready = update.updates / NEWER / f"setup-{NEWER}.exe"
            run = run_installed(context, program,
                                f"window\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\nquestions\nclose\n")
            check.assertEqual(ready.read_bytes(), update.newer_setup.read_bytes())
            check.assertEqual(server.requests[:3], ["/update.json", "/update.json.sig", "/setup.exe"])
            check.assertIn(f"Une nouvelle version d'Ourdin ({NEWER}) est prête.",
                           json.dumps(run.all("questions"), ensure_ascii=False), run.dump())

            def applied():
                state = update.state() or {}
                return (context.registry(context.machine_key) or {}).get("DisplayVersion") == NEWER \
                    and state.get("applying") is None and not state.get("attempts")
            run = run_installed(context, program, "window\nclose\n")
            wait_until(applied,
                       lambda: f"the newer setup was not applied per machine; state: {update.state()}\n{run.dump()}")
            check.assertEqual(program.read_bytes(), update.newer_program)
            check.assertIsNone(context.registry(context.key), "a per-user uninstall entry appeared")
            check.assertFalse((context.user_folder / "ourdin.exe").exists(), "a per-user copy appeared")
    finally:
        end_chain(context)
        machine_policy(context, None)
        server.close()


def elevated_side_refuses_the_profile(context, options, update, server, program):
    """What the elevated side runs is its own checked copy, never a file of
    the user's profile: a state file planted to name a copy of the
    installed program (with a library beside it), and a setup replaced
    after its download (the state file made to match), are refused by the
    installed program's own check; a genuine setup runs from a folder of
    the administrators' own, with its temporary files there too. (Wine
    asks nothing for "runas"; the program and folders used are what is
    checked.)"""
    runs = context.scratch / "setup-runs.txt"
    environment = {"OURDIN_TEST_SETUP_RUNS": context.prefix.windows_path(runs), "OURDIN_TEST_SETUP_MODE": "fail"}
    failing = Path(options.failing_setup).read_bytes()
    chain = ("ourdin.exe", "update-helper.exe", "setup.exe")
    record = context.scratch / "scenario.txt.record"

    def setup_runs():
        return runs.read_text(encoding="utf-8").splitlines() if runs.exists() else []

    def start_and_settle(what, scenario="window\nsleep 1000\nclose\n"):
        """A start that runs the waiting setup, and the chain it makes, to
        its end: the attempt settled by the restarted program."""
        run_installed(context, program, scenario, environment)
        wait_until(lambda: (update.state() or {}).get("applying") is None and not prefix_processes(chain),
                   lambda: f"{what}: the chain did not end; state: {update.state()}")
        windows = [line for line in record.read_text(encoding="utf-8").splitlines()
                   if json.loads(line).get("event") == "window"] if record.exists() else []
        check.assertEqual(len(windows), 1, f"{what}: not the one window of the restarted program")
        check.assertEqual((context.registry(context.machine_key) or {}).get("DisplayVersion"), options.version, what)

    def kept_result(version):
        return int((update.updates / version / "setup-result.txt").read_text().strip())

    watch = ProcessWatch()
    try:
        server.files = {}
        planted_version = "1.2.5"
        folder = update.updates / planted_version
        folder.mkdir(parents=True)
        # A genuine manifest and signature beside, for another setup: all
        # that the user's programs can get of the publisher's.
        manifest = manifest_of(failing, planted_version)
        (folder / "manifest.json").write_bytes(manifest)
        (folder / "manifest.json.sig").write_bytes(sign(options.key, manifest))
        planted = program.read_bytes()
        (folder / f"setup-{planted_version}.exe").write_bytes(planted)
        (folder / "WebView2Loader.dll").write_bytes(Path(options.runtime).read_bytes())
        (update.updates / "state.json").write_text(json.dumps({
            "install_id": "0123456789abcdef0123456789abcdef", "highest_serial": 0, "last_check": 0, "attempts": {},
            "applying": None, "rejected": None,
            "ready": {"version": planted_version, "file": f"setup-{planted_version}.exe", "size": len(planted),
                      "sha256": hashlib.sha256(planted).hexdigest(), "automatic": True, "signers": []}}))
        start_and_settle("a planted state file")
        check.assertEqual(kept_result(planted_version), REFUSED_WRONG_SIZE, "the planted program was not refused")
        check.assertEqual(setup_runs(), [])
        shutil.rmtree(update.updates)

        # Downloaded for real, then replaced, the state file made to match.
        version = "1.2.4"
        publish(server, options.key, failing, version=version)
        downloaded = update.updates / version / f"setup-{version}.exe"
        run_installed(context, program, f"window\nwait-file {context.prefix.windows_path(downloaded)}\nsleep 1500\n"
                      "close\n", environment)
        wait_until(lambda: (update.state() or {}).get("ready") is not None, f"no setup ready; {update.state()}")
        # Served no more: a check would take the state file's other digest
        # for a withdrawal and fetch the setup again.
        server.files = {}
        swapped = bytearray(failing)
        swapped[-1] ^= 1

        def replace_setup(setup_bytes):
            downloaded.write_bytes(setup_bytes)
            state = update.state()
            state["ready"]["sha256"] = hashlib.sha256(setup_bytes).hexdigest()
            (update.updates / "state.json").write_text(json.dumps(state))
        replace_setup(bytes(swapped))
        start_and_settle("a setup replaced after its download")
        check.assertEqual(kept_result(version), REFUSED_WRONG_HASH, "the replaced setup was not refused")
        check.assertEqual(setup_runs(), [], "the replaced setup ran")

        # The genuine one runs elevated: from the administrators' folder,
        # not the profile.
        replace_setup(failing)
        start_and_settle("a genuine setup")
        check.assertEqual(len(setup_runs()), 1, f"the genuine setup did not run once; state: {update.state()}")
        line, temporary = setup_runs()[0].split("\t")
        check.assertIn("/S /UPDATE /ALLUSERS", line)
        ran = line.split('"')[1]
        admin_folder = ran.rsplit("\\", 1)[0]
        check.assertTrue(ran.lower().startswith("c:\\windows\\temp\\") and ran.lower().endswith("\\setup.exe"),
                         f"the setup ran from {ran}")
        check.assertTrue(temporary.lower().startswith(admin_folder.lower() + "\\"),
                         f"the setup's TEMP {temporary} is not in {admin_folder}")
        check.assertFalse((unix_path(context, admin_folder) / "manifest.json").exists(), "the checked copies are left")
        shutil.rmtree(update.updates)
    finally:
        watch.stop()
    def image(seen):
        """The program a process runs: past Wine's loader, which a process
        shows first while it starts."""
        arguments = list(seen)
        while len(arguments) > 1 and Path(arguments[0]).name.startswith("wine"):
            arguments.pop(0)
        return (context.prefix.windows_path(arguments[0]) if arguments[0].startswith("/") else arguments[0]).lower()
    elevated = [seen for seen in watch.seen if any("--cadre-update-apply" in a for a in seen)]
    check.assertTrue(elevated, "the elevated side was never seen")
    for seen in elevated:
        check.assertEqual(image(seen), context.prefix.windows_path(program).lower(), f"the elevated side: {seen}")
    profile = context.prefix.windows_path(context.profile).lower() + "\\"
    from_profile = [seen for seen in watch.seen
                    if image(seen).startswith(profile) and not image(seen).endswith("\\update-helper.exe")]
    check.assertEqual(from_profile, [], "a program of the profile ran")


def unix_path(context, windows):
    """The prefix's file for a C: path, its names matched as Windows does
    (without regard to case)."""
    path = context.prefix.root / "drive_c"
    for part in windows.split("\\")[1:]:
        same = [p for p in path.iterdir() if p.name.lower() == part.lower()] if path.is_dir() else []
        path = same[0] if same else path / part
    return path


def end_chain(context):
    """Ends what the setup started and still runs: a program left running
    would take the next case's start for a second one and keep it."""
    for name in ("update-helper.exe", "ourdin.exe"):
        end_programs(context, name)


def case_restart_now(context, options):
    """With policy 2 (notify only) the setup is downloaded and offered, and a
    start does not run it by itself. A restart turned down on the page's
    question is forgotten. "Redémarrer maintenant" on the notice
    closes the program the usual way — a page with unsaved work is asked
    about first, and nothing is applied while the question waits — and once
    the user leaves, the setup runs at once and the newer program starts by
    itself."""
    update = Update(context, options)
    server = Server()
    try:
        with Runtime(context.prefix, options.runtime):
            update.install_current()
            context.prefix.import_registry(["[HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]",
                                            '"Updates"=dword:00000002'])
            publish(server, options.key, update.newer_setup.read_bytes())
            ready = update.updates / NEWER / f"setup-{NEWER}.exe"
            run_installed(context, context.user_folder / "ourdin.exe",
                          f"window\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\nclose\n")
            check.assertIs(((update.state() or {}).get("ready") or {}).get("automatic"), False, update.state())
            run = run_installed(context, context.user_folder / "ourdin.exe", "window\nsleep 3000\nclose\n")
            time.sleep(2)
            check.assertEqual((context.registry(context.key) or {}).get("DisplayVersion"), options.version,
                              f"a notify-only setup was run at a start\n{run.dump()}")
            check.assertFalse((update.state() or {}).get("attempts"), update.state())
            # "Redémarrer maintenant", then "Rester" on the page's question:
            # the restart is forgotten and offered again, and a later quit
            # runs no setup.
            kept = run_installed(
                context, context.user_folder / "ourdin.exe",
                f"page beforeunload ask\nwindow\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\n"
                "answer Redémarrer maintenant\nsleep 1500\nanswer Rester\nsleep 4000\nquestions\n"
                "close\nsleep 1500\nanswer Quitter\n")
            offered_again = [e["list"] for e in kept.events if e.get("event") == "questions"]
            check.assertEqual([[q["answers"] for q in listed] for listed in offered_again],
                              [[["Plus tard", "Redémarrer maintenant"]]], kept.dump())
            check.assertFalse([e for e in kept.events if e.get("event") == "bad-step"], kept.dump())
            time.sleep(2)
            check.assertEqual((context.registry(context.key) or {}).get("DisplayVersion"), options.version,
                              f"the setup ran at a quit after the restart was turned down\n{kept.dump()}")
            check.assertFalse((update.state() or {}).get("attempts"), update.state())
            rewritten, leave_now = context.scratch / "rewritten", context.scratch / "leave-now"
            scenario = context.scratch / "scenario.txt"
            record = Path(str(scenario) + ".record")
            record.unlink(missing_ok=True)
            scenario.write_text(
                f"page beforeunload ask\nwindow\nwait-file {context.prefix.windows_path(ready)}\nsleep 1500\n"
                f"questions\nwait-file {context.prefix.windows_path(rewritten)}\n"
                "answer Redémarrer maintenant\nsleep 1500\nquestions\n"
                f"wait-file {context.prefix.windows_path(leave_now)}\nanswer Quitter\n", encoding="utf-8")
            environment = dict(context.environment,
                               OURDIN_STANDIN_RUNTIME_SCENARIO=context.prefix.windows_path(scenario))

            def events():
                if not record.exists():
                    return []
                lines = record.read_text(encoding="utf-8").splitlines()
                # The last line may be one still being written.
                if lines and not lines[-1].endswith("}"):
                    lines.pop()
                return [json.loads(line) for line in lines if line]

            def asked():
                return [e["list"] for e in events() if e["event"] == "questions"]

            def dump():
                return "\n".join(json.dumps(e, ensure_ascii=False) for e in events()) + f"\nstate: {update.state()}"

            def installed_version():
                return (context.registry(context.key) or {}).get("DisplayVersion")

            first = subprocess.Popen([context.wine, str(context.user_folder / "ourdin.exe")], env=environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_until(lambda: asked() or first.poll() is not None, lambda: f"no notice:\n{dump()}")
                check.assertIsNone(first.poll(), f"the program ended before its notice:\n{dump()}")
                # The programs the setup starts read the same scenario: the
                # first has read its own, so the file now says theirs.
                scenario.write_text("window\nclose\n", encoding="utf-8")
                rewritten.write_bytes(b"")
                wait_until(lambda: len(asked()) >= 2 or first.poll() is not None,
                           lambda: f"nothing asked after the click:\n{dump()}")
                notice, on_leaving = asked()[:2]
                offered = {"title": "Ourdin", "message": f"Une nouvelle version d'Ourdin ({NEWER}) est prête.",
                           "answers": ["Plus tard", "Redémarrer maintenant"]}
                check.assertEqual([{k: q[k] for k in offered} for q in notice], [offered], dump())
                leave = {"title": "Ourdin", "message": LEAVE_PAGE, "answers": ["Rester", "Quitter"],
                         "owner_enabled": False}
                check.assertEqual(on_leaving, [leave], dump())
                # While the page's question waits, the program runs and
                # nothing is applied.
                time.sleep(2)
                check.assertIsNone(first.poll(), f"the program ended before the user answered:\n{dump()}")
                check.assertEqual(installed_version(), options.version)
                check.assertIsNone((update.state() or {}).get("applying"), dump())
                leave_now.write_bytes(b"")
                wait_until(lambda: first.poll() is not None, lambda: f"the program did not end:\n{dump()}")
            finally:
                if first.poll() is None:
                    first.kill()
                    first.wait()

            def applied():
                state = update.state() or {}
                return installed_version() == NEWER and state.get("applying") is None and not state.get("attempts")
            wait_until(applied, lambda: f"the update was not applied at once:\n{dump()}")
            check.assertEqual((context.user_folder / "ourdin.exe").read_bytes(), update.newer_program)
            # The newer program started without the user, and played the
            # rewritten scenario.
            wait_until(lambda: sum(e["event"] == "scenario-started" for e in events()) >= 2,
                       lambda: f"the newer program was not started:\n{dump()}")
    finally:
        end_chain(context)
        context.prefix.import_registry(["[-HKEY_CURRENT_USER\\SOFTWARE\\Policies\\Ourdin]"])
        server.close()

CASES = {"apply": case_apply, "refusals": case_refusals, "failures": case_failures, "machine": case_machine,
         "restart_now": case_restart_now}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("wine", "build-json", "runtime", "key", "identifier", "lanceur", "version", "app-url", "output"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--failing-setup", required=True, help="a stand-in setup that fails or hangs")
    options = parser.parse_args()
    def case(context):
        try:
            CASES[options.case](context, options)
        finally:
            # Whatever the case left running holds the program's one
            # instance in this prefix, where later tests run.
            end_chain(context)
    return run_case(options, case)


if __name__ == "__main__":
    sys.exit(main())
