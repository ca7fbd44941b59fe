#!/usr/bin/python3
"""Runs every benchmark and prints one markdown table of results.

Whole process, under Xvfb without a window manager, against a stand-in of
the online application on 127.0.0.1 that notes when each request arrives:
the program, the floor (bench/floor: one web view and the same launcher bytes
through a custom scheme, nothing else), Chromium's app window and WebKit's
MiniBrowser are started in turn (A B C D, B C D A, ...) with fresh HOME and
XDG folders each time, so that drifts in the machine's speed touch them all.
Per start: time from exec to the window being mapped, to the launcher's
probe (version.json) arriving, to the hand-over request for /app/ arriving;
then, once the application page has loaded, the PSS and RSS of the whole
process tree. Ratios are the median of the per-round ratios.

The stand-in speaks TLS 1.3 with a throwaway certificate (bench/standin.py)
and is reached through a link of the benchmark's own (bench/link.py): on
loopback for the figures above, then with 50 and 150 ms round trips and a
limited bandwidth for the network figures (bench/network.py).

In process: the Google Benchmark executable, repetitions randomly
interleaved, medians of the repetitions.

Exits non-zero only when something could not be measured, never on a figure.

  bench/run.py --paths BUILD/bench/bench_paths.json [--runs N] [--warmup N]
               [--short] [--out FILE] [--rtt MS ...]
"""
import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import urlsplit

import idle
import link
import network
import standin

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
CHROMIUM = "/usr/bin/chromium"
MIB = 1024 * 1024
STEP_TIMEOUT = 60.0  # seconds for any one step of a start
SETTLE = 1.0  # seconds between the application page's load and the memory reading


class Events:
    """What happened, with CLOCK_MONOTONIC times, from the X watcher and the stand-in."""

    def __init__(self):
        self._lock = threading.Condition()
        self._events = []

    def add(self, kind, when):
        with self._lock:
            self._events.append((when, kind))
            self._lock.notify_all()

    def count(self, kind, after):
        with self._lock:
            return sum(1 for when, k in self._events if k == kind and when >= after)

    def since(self, after):
        """Every (time, kind) noted from `after` on, in order."""
        with self._lock:
            return sorted((when, k) for when, k in self._events if when >= after)

    def wait_for(self, kind, after, deadline):
        with self._lock:
            while True:
                for when, k in self._events:
                    if k == kind and when >= after:
                        return when
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self._lock.wait(left)


class Session:
    """Xvfb, a private session bus and the map watcher, shared by every start."""

    def __init__(self, map_watch, events, work):
        self.processes = []
        xvfb = self._start(["Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24",
                            "-nolisten", "tcp", "-noreset"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL)
        display = xvfb.stdout.readline().decode().strip()
        if not display:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + display
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.bus = bus.stdout.readline().decode().strip()
        if not self.bus:
            raise RuntimeError("the session bus did not start")
        # A desktop session has its accessibility bus running already; here
        # the first GTK program would start it and pay for it alone.
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.a11y.Bus.GetAddress"], env={**os.environ, "DBUS_SESSION_BUS_ADDRESS": self.bus},
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=False)
        watcher = self._start([map_watch], stdout=subprocess.PIPE, env={**os.environ, "DISPLAY": self.display})
        if watcher.stdout.readline().strip() != b"ready":
            raise RuntimeError("the map watcher did not start")

        def read_maps():
            for line in watcher.stdout:
                parts = line.decode().split()
                if len(parts) == 3:
                    width, height = (int(v) for v in parts[2].split("x"))
                    # Programs' main windows; not helper or tooltip windows.
                    if width >= 200 and height >= 200:
                        events.add("map", float(parts[0]))

        threading.Thread(target=read_maps, daemon=True).start()
        self.work = work

    def _start(self, argv, **kwargs):
        process = subprocess.Popen(argv, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


def process_tree(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            parents.setdefault(int(stat[stat.rindex(")") + 2:].split()[1]), []).append(int(entry))
        except (OSError, ValueError):
            pass
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(parents.get(pid, []))
    return tree


def tree_memory(root):
    """PSS, RSS and private memory (USS) in bytes summed over a process and
    all its descendants, the PSS of the process itself, the number of
    processes, and the PSS of each process by name."""
    pss = rss = uss = own = count = 0
    by_name = {}
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line and not line.startswith(" "))
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        if "Pss" in fields:
            process_pss = int(fields["Pss"].split()[0]) * 1024
            pss += process_pss
            if pid == root:
                own = process_pss
            rss += int(fields["Rss"].split()[0]) * 1024
            uss += sum(int(fields[k].split()[0]) * 1024 for k in ("Private_Clean", "Private_Dirty"))
            count += 1
            by_name[name] = by_name.get(name, 0) + process_pss
    return pss, rss, uss, own, count, by_name


def stop(process, tree):
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        pass
    for pid in [process.pid] + tree:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def program_env(session, home):
    """A program's environment with its HOME and XDG folders in `home` (made if missing)."""
    for sub in ("data", "cache", "config", "runtime"):
        os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
    return {
        "HOME": home, "PATH": "/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8",
        "DISPLAY": session.display, "DBUS_SESSION_BUS_ADDRESS": session.bus,
        "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CACHE_HOME": os.path.join(home, "cache"),
        "XDG_CONFIG_HOME": os.path.join(home, "config"), "XDG_RUNTIME_DIR": os.path.join(home, "runtime"),
    }


def launch(argv, env, home):
    with open(os.path.join(home, "output.log"), "ab") as log:
        return subprocess.Popen(argv, env=env, cwd=home, stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True)


def stop_all(process):
    stop(process, process_tree(process.pid))


def start_once(name, argv, session, events):
    """One start of one program; its figures, or the reason it gave none."""
    home = tempfile.mkdtemp(prefix=f"ourdin-bench-{name}-", dir=session.work)
    env = program_env(session, home)
    argv = [a.replace("{home}", home) for a in argv]
    log = open(os.path.join(home, "output.log"), "wb")
    started = time.monotonic()
    process = subprocess.Popen(argv, env=env, cwd=home, stdout=log, stderr=subprocess.STDOUT,
                               start_new_session=True)
    figures, tree, failure = {}, [], None
    try:
        for step, figure in (("map", "mapped"), ("probe", "probe"), ("app", "handover"), ("loaded", None)):
            when = events.wait_for(step, started, started + STEP_TIMEOUT)
            if when is None:
                status = process.poll()
                failure = f"no {step} within {STEP_TIMEOUT:.0f} s" + (
                    f" (exited with {status})" if status is not None else "")
                break
            if figure:
                figures[figure] = when - started
        if failure is None:
            time.sleep(SETTLE)
            if process.poll() is not None:
                failure = f"exited with {process.returncode} before its memory was read"
            else:
                tree = process_tree(process.pid)
                (figures["pss"], figures["rss"], figures["uss"], figures["own_pss"], figures["processes"],
                 figures["by_name"]) = tree_memory(process.pid)
    finally:
        stop(process, tree)
        log.close()
    if failure:
        with open(os.path.join(home, "output.log"), "rb") as f:
            tail = f.read()[-600:].decode(errors="replace").strip()
        failure += (": " + tail.replace("\n", " | ")) if tail else ""
    shutil.rmtree(home, ignore_errors=True)
    return figures, failure


def stripped_size(path, work):
    copy = os.path.join(work, "stripped-" + os.path.basename(path))
    subprocess.run(["strip", "--strip-all", "-o", copy, path], check=True)
    size = os.path.getsize(copy)
    os.remove(copy)
    return size


def run_in_process(executable, repetitions, short):
    argv = [executable, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
            "--benchmark_enable_random_interleaving=true"]
    argv += ["--benchmark_min_time=0.01"] if short else ["--benchmark_min_warmup_time=0.1",
                                                          "--benchmark_min_time=0.2"]
    result = subprocess.run(argv, capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{executable} failed: {result.stderr.strip()[-400:]}")
    runs = {}
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    for entry in json.loads(result.stdout)["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        if entry.get("error_occurred"):
            raise RuntimeError(f"{entry['name']}: {entry.get('error_message')}")
        runs.setdefault(entry["run_name"], []).append(entry["real_time"] * scale[entry["time_unit"]])
    return runs


# --- the table ---------------------------------------------------------------

def seconds(value):
    if value >= 1:
        return f"{value:.2f} s"
    if value >= 1e-3:
        return f"{value * 1e3:.2f} ms"
    if value >= 1e-6:
        return f"{value * 1e6:.2f} µs"
    return f"{value * 1e9:.0f} ns"


def mib(value):
    return f"{value / MIB:.1f} MiB"


def kib(value):
    return f"{value / 1024:.1f} KiB"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value, reference="—", reference_value="—", ratio=None, target="—", met=None):
        ratio_text = "—" if ratio is None else f"{ratio:.2f}×"
        met_text = "—" if met is None else ("yes" if met else "**no**")
        self.rows.append((figure, value, reference, reference_value, ratio_text, target, met_text))

    def markdown(self):
        header = ("Figure", "Ourdin", "Reference", "Reference value", "Ratio", "Target", "Met")
        lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def paired_ratio(ours, theirs, key):
    ratios = [a[key] / b[key] for a, b in zip(ours, theirs) if a and b and b.get(key)]
    return statistics.median(ratios) if ratios else None


def add_network_rows(table, net, offline, rtts):
    """The network figures: the program beside its references, and each
    engine's reference with the preconnect hints beside itself without."""
    def count(value):
        return f"{value:.1f}" if value is not None else "—"

    def size(value):
        return kib(value) if value is not None else "—"

    for rtt in rtts:
        ms = f"{rtt * 1000:.0f} ms"
        runs = net[rtt]
        for key, what in (("probe", "start → probe answered"), ("paint", "start → /app/ first contentful paint")):
            for phase in ("cold", "warm"):
                figure = f"{what}, {phase} profile, {ms} round trip"
                ours = runs["Ourdin"][phase]
                value = network.median(ours, key)
                if value is None:
                    table.add(figure, "not measured")
                    continue
                for reference in ("floor", "Chromium"):
                    theirs = runs[reference][phase]
                    ratio = network.paired(ours, theirs, key)
                    reference_value = network.median(theirs, key)
                    limit = None
                    if rtt == 0.15 and (key == "paint" or phase == "cold"):
                        limit = 0.85 if reference == "floor" else 1.0
                    if limit is None or ratio is None:
                        table.add(figure, seconds(value), reference,
                                  seconds(reference_value) if reference_value else "—", ratio)
                    else:
                        sign = "<" if limit == 1.0 else "≤"
                        table.add(figure, seconds(value), reference, seconds(reference_value), ratio,
                                  f"{sign} {limit:.2f}×", ratio < limit if limit == 1.0 else ratio <= limit)
                for engine in ("floor", "Chromium"):
                    hinted = runs.get(f"{engine} + hints")
                    if not hinted:
                        continue
                    ratio = network.paired(hinted[phase], runs[engine][phase], key)
                    value_hinted = network.median(hinted[phase], key)
                    value_plain = network.median(runs[engine][phase], key)
                    if ratio is not None:
                        table.add(f"{what}, {phase}, {ms}: {engine} with preconnect hints", seconds(value_hinted),
                                  f"{engine} without", seconds(value_plain), ratio)
        for phase in ("cold", "warm"):
            for key, what, show in (("connections", "connections until /app/ painted", count),
                                    ("bytes", "bytes over the link until /app/ painted", size)):
                value = network.median(runs["Ourdin"][phase], key)
                for reference in ("floor", "Chromium"):
                    table.add(f"{what}, {phase}, {ms}", show(value), reference,
                              show(network.median(runs[reference][phase], key)))
        warm_sw = {name: sum(1 for w in runs[name]["warm"] if w.get("service_worker")) for name in runs}
        table.add(f"warm starts after a cold start whose service worker was ready, {ms}",
                  f"{warm_sw['Ourdin']}/{len(runs['Ourdin']['warm'])}", "floor, Chromium",
                  f"{warm_sw['floor']}/{len(runs['floor']['warm'])}, "
                  f"{warm_sw['Chromium']}/{len(runs['Chromium']['warm'])}")
        from_worker = {name: sum(1 for w in runs[name]["warm"] if w.get("from_worker")) for name in runs}
        table.add(f"warm starts whose painted /app/ page came from the service worker's cache, {ms}",
                  f"{from_worker['Ourdin']}/{len(runs['Ourdin']['warm'])}", "floor, Chromium",
                  f"{from_worker['floor']}/{len(runs['floor']['warm'])}, "
                  f"{from_worker['Chromium']}/{len(runs['Chromium']['warm'])}")
    value = network.median(offline.get("Ourdin", []), "offline")
    if value is not None:
        table.add("start → launcher offline (no network)", seconds(value), "floor",
                  seconds(network.median(offline["floor"], "offline") or 0),
                  network.paired(offline["Ourdin"], offline["floor"], "offline"))
    if offline.get("floor + hints"):
        ratio = network.paired(offline["floor + hints"], offline["floor"], "offline")
        if ratio is not None:
            table.add("start → launcher offline: floor with preconnect hints",
                      seconds(network.median(offline["floor + hints"], "offline")), "floor without",
                      seconds(network.median(offline["floor"], "offline")), ratio, "≤ 1.05×", ratio <= 1.05)


def add_idle_rows(table, figures, interval):
    """Idle cost beside the floor (target: no higher) and Chromium; for a
    hidden window, the program's own wake-ups per second (target: at most 1)."""
    span = f"{interval:.0f} s"
    for state in idle.STATES:
        ours = figures.get(("Ourdin", state))
        if ours is None:
            continue
        if state == "window hidden":
            value = ours["own_wakeups_per_second"]
            floor = figures.get(("floor", state))
            table.add("idle, window hidden: wake-ups of the program's own process", f"{value:.1f}/s", "floor",
                      f"{floor['own_wakeups_per_second']:.1f}/s" if floor else "—", None, "≤ 1/s", value <= 1.0)
            continue
        for key, what, show in (("cpu", "CPU time", lambda v: f"{v:.2f} s"),
                                ("switches", "context switches", lambda v: f"{v:.0f}")):
            figure = f"idle, {state}: {what} of the process tree over {span}"
            for reference in ("floor", "Chromium"):
                theirs = figures.get((reference, state))
                if theirs is None:
                    continue
                # CPU time is counted in clock ticks: an idle figure may be 0.
                ratio = ours[key] / theirs[key] if theirs[key] else None
                if reference == "floor":
                    # Below five clock ticks both are idle: the difference is
                    # the counter's resolution, not the program.
                    at_resolution = key == "cpu" and ours[key] < 5 / idle.TICKS
                    table.add(figure, show(ours[key]), reference, show(theirs[key]), ratio, "≤ 1.00×",
                              ours[key] <= theirs[key] or at_resolution)
                else:
                    table.add(figure, show(ours[key]), reference, show(theirs[key]), ratio)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--paths", required=True, help="bench_paths.json of the bench build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    parser.add_argument("--short", action="store_true", help="one run each, no warm-up")
    parser.add_argument("--out", help="also write the table here")
    parser.add_argument("--windows-exe", help="the windows-release build's ourdin.exe, whose size is a line of its own")
    parser.add_argument("--require-windows", action="store_true",
                        help="a missing --windows-exe is a figure not measured (the test run, which builds it)")
    parser.add_argument("--idle-seconds", type=float, help="length of each idle interval (default 30; --short: 2)")
    parser.add_argument("--rtt", type=float, nargs="+", metavar="MS",
                        help="round trips of the network figures (default 50 150; --short: 150)")
    args = parser.parse_args()
    rtts = [ms / 1000 for ms in (args.rtt or ([150] if args.short else [50, 150]))]
    if args.short:
        args.runs, args.warmup = 1, 0
    if args.runs < 1 or args.warmup < 0:
        parser.error("--runs needs at least 1, --warmup at least 0")
    with open(args.paths) as f:
        paths = json.load(f)

    app = urlsplit(paths["app_url"])
    if app.hostname != "127.0.0.1" or not app.port:
        sys.exit(f"run.py: the build's application address {paths['app_url']} is not a local "
                 "stand-in address (configure with the bench preset)")
    if app.scheme != "https" or not paths.get("test_certificate"):
        sys.exit(f"run.py: the build's application address {paths['app_url']} is not the TLS stand-in's, "
                 "or the build trusts no test certificate (configure with the bench preset)")
    problems = []
    events = Events()
    # The stand-in behind the link on the application's port; the launcher's
    # files over plain http beside it (as they would be local) for the
    # programs that cannot load them embedded, with and without the
    # preconnect hints the program's embedded page carries.
    certificate, key, spki = standin.make_certificate(os.path.dirname(paths["test_certificate"]))
    origin = f"https://127.0.0.1:{app.port}"
    hints = f"<{origin}>; rel=preconnect, <{origin}>; rel=preconnect; crossorigin"
    servers = [standin.serve(app.port + 1, events, certificate, key),
               standin.serve(app.port - 1, events, launcher_dir=paths["launcher_files"]),
               standin.serve(app.port - 2, events, launcher_dir=paths["launcher_files"], launcher_links=hints)]
    wire = link.Link(app.port, app.port + 1)
    servers[0].light_app_page = True  # until the network figures
    launcher_url = f"http://127.0.0.1:{app.port - 1}/launcher/index.html"
    hinted_launcher_url = f"http://127.0.0.1:{app.port - 2}/launcher/index.html"

    def chromium(url):
        return ([CHROMIUM, f"--app={url}", "--user-data-dir={home}/chromium",
                 "--window-size=1280,800", "--no-first-run", "--no-default-browser-check",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-default-apps", "--disable-quic", "--password-store=basic",
                 f"--ignore-certificate-errors-spki-list={spki}"]
                + (["--no-sandbox"] if os.geteuid() == 0 else []))

    floor = [paths["floor"], paths["launcher_files"], "--certificate", certificate, "127.0.0.1"]
    programs = [
        ("Ourdin", [paths["ourdin"]]),
        ("floor", floor),
        ("Chromium", chromium(launcher_url)),
        ("MiniBrowser", [MINIBROWSER, "--geometry=1280x800", "--ignore-tls-errors", launcher_url]),
    ]
    # The network figures: the hints' own effect is measured on each engine
    # as its reference with and without them (not in short mode).
    network_programs = [("Ourdin", [paths["ourdin"]]), ("floor", floor), ("Chromium", chromium(launcher_url))]
    if not args.short:
        network_programs += [("floor + hints", floor + ["--preconnect", origin]),
                             ("Chromium + hints", chromium(hinted_launcher_url))]
    offline_programs = [("Ourdin", [paths["ourdin"]]), ("floor", floor)]
    if not args.short:
        offline_programs.append(("floor + hints", floor + ["--preconnect", origin]))
    optional = {"MiniBrowser"}
    results = {name: [] for name, _ in programs}
    skipped = {}

    work = tempfile.mkdtemp(prefix="ourdin-bench-")
    began = time.monotonic()
    session = Session(paths["map_watch"], events, work)
    try:
        for name, argv in programs:
            if not os.access(argv[0], os.X_OK):
                skipped[name] = f"{argv[0]} is missing"
        for round_number in range(args.warmup + args.runs):
            warm = round_number < args.warmup
            # Each round starts with another program, so that none always
            # runs first (or right after the same neighbour).
            shift = round_number % len(programs)
            for name, argv in programs[shift:] + programs[:shift]:
                if name in skipped:
                    continue
                figures, failure = start_once(name, argv, session, events)
                label = "warm-up" if warm else f"run {round_number - args.warmup + 1}"
                if failure:
                    print(f"{name}, {label}: {failure}", file=sys.stderr)
                    if name in optional:
                        skipped[name] = failure.split(":")[0]
                    else:
                        problems.append(f"{name} ({label}): {failure}")
                    figures = {}
                else:
                    print(f"{name}, {label}: mapped {figures['mapped']:.3f} s, probe {figures['probe']:.3f} s, "
                          f"hand-over {figures['handover']:.3f} s, PSS {mib(figures['pss'])}, "
                          f"RSS {mib(figures['rss'])}, USS {mib(figures['uss'])} in {figures['processes']} processes (PSS: "
                          + ", ".join(f"{n} {mib(v)}" for n, v in sorted(figures["by_name"].items())) + ")",
                          file=sys.stderr)
                if not warm:
                    results[name].append(figures)

        servers[0].light_app_page = False
        net_context = {"events": events, "link": wire, "work": work, "step_timeout": STEP_TIMEOUT,
                       "make_env": lambda home: program_env(session, home), "launch": launch, "stop": stop_all}
        net, offline, net_problems = network.run(
            network_programs, offline_programs, rtts, args.runs, net_context,
            lambda line: print(f"[{time.monotonic() - began:.0f} s] {line}", file=sys.stderr))
        problems += net_problems
        wire.configure()

        servers[0].light_app_page = True
        idle_interval = args.idle_seconds or (2.0 if args.short else 30.0)
        idle_programs = [("Ourdin", [paths["ourdin"]]), ("floor", floor)]
        if not args.short:
            idle_programs.append(("Chromium", chromium(launcher_url)))
        idle_context = {"events": events, "standin": servers[0], "session": session,
                        "step_timeout": STEP_TIMEOUT, "launch": launch, "stop": stop_all,
                        # In short mode the figures only have to exist.
                        "settle": 1.0 if args.short else idle.SETTLE,
                        "process_tree": process_tree, "make_env": lambda home: program_env(session, home),
                        "make_home": lambda name: tempfile.mkdtemp(prefix=f"ourdin-idle-{name}-", dir=work)}
        idle_figures = {}
        for state in idle.STATES:
            for name, argv in idle_programs:
                figures, failure = idle.measure(name, argv, state, idle_interval, idle_context)
                if failure:
                    problems.append(f"{name}, idle ({state}): {failure}")
                    continue
                idle_figures[(name, state)] = figures
                print(f"{name}, idle ({state}, {idle_interval:.0f} s): CPU {figures['cpu']:.2f} s, "
                      f"{figures['switches']} context switches, own process "
                      f"{figures['own_wakeups_per_second']:.1f} wake-ups/s", file=sys.stderr)

        in_process = run_in_process(paths["ourdin_bench"], max(args.runs, 5) if not args.short else 1, args.short)
        sizes = subprocess.run([paths["embedded_sizes"]], capture_output=True, text=True, check=True).stdout
        embedded = [(key, int(stored), int(raw)) for key, stored, raw in (l.split() for l in sizes.splitlines())]
        ourdin_size = stripped_size(paths["ourdin"], work)
        floor_size = stripped_size(paths["floor"], work)
    finally:
        session.close()
        for server in servers:
            server.shutdown()
        wire.close()
        shutil.rmtree(work, ignore_errors=True)

    table = Table()
    ours = results["Ourdin"]

    def median_of(name, key):
        values = [r[key] for r in results[name] if r]
        return statistics.median(values) if values else None

    whole = [
        ("start → window mapped", "mapped", seconds, {}),
        ("start → launcher's probe arrives", "probe", seconds, {"floor": 1.10, "Chromium": 1.0}),
        ("start → hand-over to /app/ arrives", "handover", seconds, {}),
        ("process tree PSS, application loaded", "pss", mib, {"floor": 1.10, "Chromium": 0.8}),
        ("process tree RSS, application loaded", "rss", mib, {}),
        # The pages no other process maps: other programs on the engine
        # lower everyone's PSS by sharing its libraries, this much less.
        ("process tree private memory (USS), application loaded", "uss", mib, {}),
        ("the program's own process PSS (without its web and network processes)", "own_pss", mib, {}),
    ]
    for figure, key, show, targets in whole:
        value = median_of("Ourdin", key)
        if value is None:
            problems.append(f"no figure for {figure}")
            continue
        for reference in ("floor", "Chromium", "MiniBrowser"):
            if reference in skipped:
                table.add(figure, show(value), reference, f"not measured: {skipped[reference]}")
                continue
            reference_value = median_of(reference, key)
            if reference_value is None:
                continue
            ratio = paired_ratio(ours, results[reference], key)
            limit = targets.get(reference)
            if limit is None:
                table.add(figure, show(value), reference, show(reference_value), ratio)
            else:
                sign = "<" if limit == 1.0 else "≤"
                table.add(figure, show(value), reference, show(reference_value), ratio,
                          f"{sign} {limit:.2f}×", ratio is not None and (ratio < limit if limit == 1.0 else ratio <= limit))
    add_network_rows(table, net, offline, rtts)
    processes = median_of("Ourdin", "processes")
    if processes is not None:
        table.add("processes in the tree", f"{processes:.0f}", "floor", f"{median_of('floor', 'processes') or 0:.0f}")

    add_idle_rows(table, idle_figures, idle_interval)

    stored = sum(e[1] for e in embedded)
    table.add("stripped executable", kib(ourdin_size), "1 MiB + embedded files", kib(MIB + stored),
              ourdin_size / (MIB + stored), "≤ 1.00×", ourdin_size <= MIB + stored)
    table.add("stripped executable", kib(ourdin_size), "floor, stripped", kib(floor_size), ourdin_size / floor_size)
    # The Windows program as shipped: optimised, stripped, runtimes linked in.
    windows_target = 2 * MIB
    if args.windows_exe and os.path.exists(args.windows_exe):
        windows_size = os.path.getsize(args.windows_exe)
        table.add("Windows `ourdin.exe` (windows-release)", kib(windows_size), "2 MiB", kib(windows_target),
                  windows_size / windows_target, "< 1.00×", windows_size < windows_target)
    else:
        table.add("Windows `ourdin.exe` (windows-release)", "—", "2 MiB",
                  "not measured: build the windows-release preset first")
        if args.require_windows:
            problems.append(f"the Windows program: no {args.windows_exe}")
    table.add("embedded files, stored (Brotli)", kib(stored), "decompressed", kib(sum(e[2] for e in embedded)),
              stored / sum(e[2] for e in embedded))
    for key, file_stored, raw in embedded:
        table.add(f"embedded `{key}`", kib(file_stored), "decompressed", kib(raw), file_stored / raw)

    def median_run(name):
        if name not in in_process:
            problems.append(f"no in-process figure for {name}")
            return None
        return statistics.median(in_process[name])

    def paired_in_process(a, b):
        return statistics.median(x / y for x, y in zip(in_process[a], in_process[b]))

    for file in ("index.html", "logo.png", "logo-anime.gif"):
        value, reference = median_run(f"serve/{file}"), median_run(f"bare_decode/{file}")
        if value is None or reference is None:
            continue
        ratio = paired_in_process(f"serve/{file}", f"bare_decode/{file}")
        limit = 1.3 if file == "logo-anime.gif" else None
        table.add(f"serve `{file}`", seconds(value), "bare Brotli decode", seconds(reference), ratio,
                  "≤ 1.30×" if limit else "—", ratio <= limit if limit else None)
    fresh = "bare_decode_fresh_buffer/logo-anime.gif"
    if median_run(fresh) is not None and "serve/logo-anime.gif" in in_process:
        table.add("serve `logo-anime.gif`", seconds(median_run("serve/logo-anime.gif")),
                  "Brotli decode into a fresh buffer", seconds(median_run(fresh)),
                  paired_in_process("serve/logo-anime.gif", fresh))
    simple = [
        ("serve an unknown path (launcher page)", "serve/miss_to_launcher", None),
        ("parse launcher address", "parse/launcher", None),
        ("parse application page address", "parse/app_page", None),
        ("parse `mailto:` address", "parse/mailto", None),
        ("parse unnormalized address", "parse/unnormalized", None),
        ("parse `blob:` address", "parse/blob", None),
        ("download name, 0 taken", "choose_name/taken:0", None),
        ("download name, 10 taken", "choose_name/taken:10", None),
        ("download name, 999 taken", "choose_name/taken:999", 2e-3),
        ("Windows command line, typical address", "typical_address", None),
        ("Windows command line, 8,000-character address", "long_address", None),
        ("access check, allowed local call", "check/allowed_local", None),
        ("access check, refused local call", "check/refused_local", None),
        ("access check, refused remote call", "check/refused_remote", None),
        ("bridge message, small granted call", "receive/small_local", None),
        ("bridge message, small remote call (refused)", "receive/small_remote", None),
        ("bridge message, 4 MiB remote call (refused)", "receive/large_remote", None),
        ("bridge message, 4 MiB granted call", "receive/large_local", None),
        ("bridge message, 100,000 arrays deep, remote (refused)", "receive/deep_remote", None),
        ("bridge message, 100,000 arrays deep, granted key (malformed)", "receive/deep_local", None),
    ]
    for figure, name, limit in simple:
        value = median_run(name)
        if value is None:
            continue
        if limit:
            table.add(figure, seconds(value), target=f"< {seconds(limit)}", met=value < limit)
        else:
            table.add(figure, seconds(value))

    text = table.markdown()
    print(text)
    if args.out:
        with open(args.out, "w") as f:
            f.write(text + "\n")
    if problems:
        print("\nNot measured:\n" + "\n".join(f"- {p}" for p in problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
