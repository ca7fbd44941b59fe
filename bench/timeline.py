#!/usr/bin/env python3
"""One program's start over the latency link, as a timeline: when the window
is mapped, when each helper process appears (WebKit's web and network
processes, Chromium's), when each connection reaches the link, when the
probe arrives and is answered, when /app/ is asked for and painted.

For finding where a start's time goes, not for figures (bench/run.py makes
those): one start at a time, each on a fresh profile (with --warm, after
a first start on it that installed the application's service worker).

    timeline.py --paths build/bench/bench/bench_paths.json [--rtt 150] [--runs 3]
                [--program ourdin|floor|floor+hints] [--warm [--profile] [--settle S] | --offline] [--seconds S]
                [--env NAME=VALUE] [--trace FILE]
"""
import argparse
import json
import os
import shutil
import sys
import tempfile
import threading
import time
from urllib.parse import urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import link  # noqa: E402
import network  # noqa: E402
import run  # noqa: E402
import standin  # noqa: E402


def watch_processes(root_pid, started, seen, stop):
    """Notes the first time each process name shows up under root_pid."""
    while not stop.is_set():
        for pid in run.process_tree(root_pid):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    name = f.read().strip()
            except OSError:
                continue
            if (pid, name) not in seen:
                seen[(pid, name)] = time.monotonic() - started
        time.sleep(0.002)


def show_profile(home):
    """What the first start left of its worker and caches on the disk."""
    for folder, _, files in sorted(os.walk(home)):
        if not any(word in folder.lower() for word in ("serviceworker", "cachestorage")):
            continue
        for name in sorted(files):
            path = os.path.join(folder, name)
            print(f"  {os.path.relpath(path, home)}  {os.path.getsize(path)} bytes")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--paths", required=True)
    parser.add_argument("--rtt", type=float, default=150.0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--program", default="ourdin", choices=["ourdin", "floor", "floor+hints"])
    parser.add_argument("--offline", action="store_true", help="the cable unplugged")
    parser.add_argument("--warm", action="store_true",
                        help="first an untimed start that installs the service worker on the same profile")
    parser.add_argument("--profile", action="store_true",
                        help="with --warm, list the worker's and the caches' files the first start left")
    parser.add_argument("--settle", type=float, default=network.SW_SETTLE,
                        help="with --warm, seconds between the worker ready and the end of the first start")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE", help="added to the program's environment")
    parser.add_argument("--trace", metavar="FILE",
                        help="also show the lines 'SECONDS WHAT' (CLOCK_MONOTONIC) that a build with "
                             "temporary trace points appends to FILE")
    parser.add_argument("--seconds", type=float, help="watch this long instead of until /app/ is painted")
    args = parser.parse_args()
    if args.warm and args.offline:
        parser.error("--warm and --offline do not go together")
    with open(args.paths) as f:
        paths = json.load(f)
    app = urlsplit(paths["app_url"])
    events = run.Events()
    certificate, key, _ = standin.make_certificate(os.path.dirname(paths["test_certificate"]))
    origin = f"https://127.0.0.1:{app.port}"
    servers = [standin.serve(app.port + 1, events, certificate, key)]
    wire = link.Link(app.port, app.port + 1)
    floor = [paths["floor"], paths["launcher_files"], "--certificate", certificate, "127.0.0.1"]
    argv = {"ourdin": [paths["ourdin"]], "floor": floor,
            "floor+hints": floor + ["--preconnect", origin]}[args.program]
    work = tempfile.mkdtemp(prefix="ourdin-timeline-")
    session = run.Session(paths["map_watch"], events, work)
    rtt = args.rtt / 1000
    unfinished = 0
    try:
        for _ in range(args.runs):
            wire.configure(rtt=rtt, down_mbit=network.DOWN_MBIT, up_mbit=network.UP_MBIT, unplugged=args.offline)
            wire.reset()
            home = tempfile.mkdtemp(prefix="home-", dir=work)
            env = run.program_env(session, home)
            env.update(item.split("=", 1) for item in args.env)
            if args.warm:
                began = time.monotonic()
                first = run.launch(argv, env, home)
                try:
                    if events.wait_for("sw-ready", began, began + network.SW_TIMEOUT) is None:
                        print("the service worker was not ready: this start is not warm", file=sys.stderr)
                    time.sleep(args.settle)
                finally:
                    run.stop_all(first)
                wire.reset()
                if args.profile:
                    show_profile(home)
            started = time.monotonic()
            process = run.launch(argv, env, home)
            seen, stop = {}, threading.Event()
            watcher = threading.Thread(target=watch_processes, args=(process.pid, started, seen, stop), daemon=True)
            watcher.start()
            try:
                deadline = started + 30
                if args.seconds or args.offline:
                    time.sleep(args.seconds or 4)
                elif events.wait_for("paint", started, deadline) is None:
                    unfinished += 1
                    print("no first paint of /app/ within 30 s", file=sys.stderr)
            finally:
                stop.set()
                watcher.join()
                counters = wire.counters()
                run.stop_all(process)
            lines = []
            for kind in ("map", "probe", "probe-answered", "paint"):
                at = events.wait_for(kind, started, 0)
                if at is not None:
                    lines.append((at - started, kind))
            # Every request that reached the stand-in, and which copy of the
            # page was painted.
            for at, kind in events.since(started):
                if kind.startswith("GET "):
                    lines.append((at - started, kind))
            copy = network.painted_copy(events, started)
            if copy is not None:
                lines.append((0.0, "the painted page: " + ("from the worker's cache" if copy[0] else "from the network")
                              + (", controlled by a worker" if copy[1] else ", no worker controls it")))
            lines.append((0.0, f"{events.count('probe', started)} request(s) for version.json"))
            for (pid, name), at in seen.items():
                lines.append((at, f"process {name} ({pid}) seen"))
            for number, at in enumerate(counters["accepted"], 1):
                lines.append((at - started, f"connection {number} at the link"))
            for number, at, size in counters["flights"]:
                lines.append((at - started, f"connection {number}: the client sends {size} bytes"))
            if args.trace and os.path.exists(args.trace):
                with open(args.trace) as f:
                    for line in f:
                        at, _, what = line.partition(" ")
                        try:
                            when = float(at)
                        except ValueError:
                            continue
                        if when >= started:
                            lines.append((when - started, "trace: " + what.strip()))
            for at in counters["refused"]:
                lines.append((at - started, "connection refused"))
            print(f"--- {args.program}, {args.rtt:.0f} ms" + (", warm" if args.warm else ""))
            for at, what in sorted(lines):
                print(f"{at * 1000:8.1f} ms  {what}")
            shutil.rmtree(home, ignore_errors=True)
    finally:
        session.close()
        wire.close()
        for server in servers:
            server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if unfinished else 0


if __name__ == "__main__":
    sys.exit(main())
