"""What a program costs while nobody uses it: CPU time and context switches
summed over every thread of its process tree, over a quiet interval, in
four states:

  application loaded   the light application page loaded, then left alone
  launcher offline     the probe answered 503: the launcher's still offline state
  launcher waiting     the probe never answered: the bar and the logo move
  window hidden        the application loaded, then the window unmapped
                       (as minimised on a desktop); here the figure is the
                       wake-ups of the program's own process, per second

A wake-up is a voluntary context switch of one of the process's threads:
each one is a thread that went to sleep, so was woken before. Involuntary
switches are preemption by the rest of the machine and are left out of the
wake-ups, but counted in the tree's switches.

Run on its own (after a bench build), it measures the program and the floor
beside each other and also prints, for the program's own process, each
thread's switches by name, which is how a waking thread is found:

  bench/idle.py --paths BUILD/bench/bench_paths.json [--seconds S]
                [--settle S] [--states STATE ...] [--chromium]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
from urllib.parse import urlsplit

# Seconds between reaching a state and the start of the interval: the web
# process collects its garbage a few seconds after a page has loaded, which
# is part of loading, not of idling.
SETTLE = 6.0
TICKS = os.sysconf("SC_CLK_TCK")
STATES = ("application loaded", "launcher offline", "launcher waiting", "window hidden")


def _threads(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except OSError:
        return []


def _thread_activity(pid, tid):
    """(CPU seconds, voluntary switches, involuntary switches, name) of one thread."""
    try:
        with open(f"/proc/{pid}/task/{tid}/stat") as f:
            stat = f.read()
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            status = dict(line.split(":", 1) for line in f if ":" in line)
    except OSError:
        return None
    fields = stat[stat.rindex(")") + 2:].split()
    # utime and stime are the 14th and 15th fields of stat, counted from the pid.
    cpu = (int(fields[11]) + int(fields[12])) / TICKS
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    return cpu, int(status["voluntary_ctxt_switches"]), int(status["nonvoluntary_ctxt_switches"]), name


def snapshot(pids):
    """Every thread's counters, keyed by (pid, tid)."""
    found = {}
    for pid in pids:
        for tid in _threads(pid):
            activity = _thread_activity(pid, tid)
            if activity:
                found[(pid, tid)] = activity
    return found


def difference(before, after, only_pid=None):
    """CPU seconds, voluntary and all switches between two snapshots; a
    thread born in between counts from zero, one that ended is lost with
    what it did in the interval (rare: the programs are idle)."""
    cpu = voluntary = switches = 0
    for key, (c, v, n, _) in after.items():
        if only_pid is not None and key[0] != only_pid:
            continue
        c0, v0, n0, _ = before.get(key, (0.0, 0, 0, ""))
        cpu += c - c0
        voluntary += v - v0
        switches += (v - v0) + (n - n0)
    return cpu, voluntary, switches


def by_process(before, after):
    """{pid: switches (voluntary and involuntary)} between two snapshots."""
    processes = {}
    for key, (_, v, n, _) in after.items():
        _, v0, n0, _ = before.get(key, (0.0, 0, 0, ""))
        processes[key[0]] = processes.get(key[0], 0) + (v - v0) + (n - n0)
    return processes


def _process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def by_thread(before, after, pid):
    """{thread name: [threads, voluntary, involuntary switches]} of one
    process between two snapshots, its main thread apart (threads of one
    name, such as a pool's, summed)."""
    threads = {}
    for key, (_, v, n, name) in after.items():
        if key[0] != pid:
            continue
        _, v0, n0, _ = before.get(key, (0.0, 0, 0, ""))
        if key[1] == str(pid):
            name = "main thread"
        entry = threads.setdefault(name, [0, 0, 0])
        entry[0] += 1
        entry[1] += v - v0
        entry[2] += n - n0
    return threads


def _hide(pid, display):
    """Unmaps the program's visible top-level windows (there is no window
    manager to minimise them); True when there was one."""
    env = dict(os.environ, DISPLAY=display)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True,
                           text=True, env=env).stdout.split()
    for window in found:
        subprocess.run(["xdotool", "windowunmap", window], env=env, check=False)
    return bool(found)


def measure(name, argv, state, interval, ctx):
    """One start of one program in `state`; (figures, failure)."""
    events, standin, session = ctx["events"], ctx["standin"], ctx["session"]
    standin.probe_mode = {"launcher offline": "refuse", "launcher waiting": "hang"}.get(state, "answer")
    home = ctx["make_home"](name)
    started = time.monotonic()
    process = ctx["launch"]([a.replace("{home}", home) for a in argv], ctx["make_env"](home), home)
    failure, figures = None, {}
    try:
        reached = "loaded" if state in ("application loaded", "window hidden") else "probe"
        if events.wait_for(reached, started, started + ctx["step_timeout"]) is None:
            status = process.poll()
            return None, f"no {reached} within {ctx['step_timeout']:.0f} s" + (
                f" (exited with {status})" if status is not None else "")
        time.sleep(ctx.get("settle", SETTLE))
        if state == "window hidden":
            if not _hide(process.pid, session.display):
                return None, "no visible window to hide"
            time.sleep(ctx.get("settle", SETTLE))
        tree = ctx["process_tree"](process.pid)
        before = snapshot(tree)
        time.sleep(interval)
        tree = ctx["process_tree"](process.pid)
        after = snapshot(tree)
        if process.poll() is not None:
            return None, f"exited with {process.returncode} during the interval"
        cpu, voluntary, switches = difference(before, after)
        _, own_wakeups, _ = difference(before, after, only_pid=process.pid)
        figures = {"cpu": cpu, "switches": switches, "wakeups": voluntary,
                   "own_wakeups_per_second": own_wakeups / interval,
                   "own_threads": by_thread(before, after, process.pid),
                   "processes": {f"{_process_name(pid)} ({pid})": count
                                 for pid, count in by_process(before, after).items()}}
    finally:
        standin.probe_mode = "answer"
        standin.release_hung()
        ctx["stop"](process)
    return figures, failure


def main():
    import link
    import run
    import standin

    parser = argparse.ArgumentParser(description="Idle cost of the program beside the floor, with the "
                                                 "program's own threads")
    parser.add_argument("--paths", required=True, help="bench_paths.json of the bench build")
    parser.add_argument("--seconds", type=float, default=30.0, help="length of each interval (default 30)")
    parser.add_argument("--states", nargs="+", choices=STATES, default=list(STATES), metavar="STATE")
    parser.add_argument("--settle", type=float, default=SETTLE,
                        help=f"seconds left alone before each interval (default {SETTLE:.0f})")
    parser.add_argument("--chromium", action="store_true", help="Chromium too")
    args = parser.parse_args()
    with open(args.paths) as f:
        paths = json.load(f)
    app = urlsplit(paths["app_url"])
    events = run.Events()
    certificate, key, spki = standin.make_certificate(os.path.dirname(paths["test_certificate"]))
    servers = [standin.serve(app.port + 1, events, certificate, key),
               standin.serve(app.port - 1, events, launcher_dir=paths["launcher_files"])]
    servers[0].light_app_page = True
    wire = link.Link(app.port, app.port + 1)
    wire.configure()
    floor = [paths["floor"], paths["launcher_files"], "--certificate", certificate, "127.0.0.1"]
    programs = [("Ourdin", [paths["ourdin"]]), ("floor", floor)]
    if args.chromium:
        programs.append(("Chromium", [run.CHROMIUM, f"--app=http://127.0.0.1:{app.port - 1}/launcher/index.html",
                                      "--user-data-dir={home}/chromium", "--no-first-run",
                                      "--disable-background-networking", "--password-store=basic",
                                      f"--ignore-certificate-errors-spki-list={spki}"]
                         + (["--no-sandbox"] if os.geteuid() == 0 else [])))
    work = tempfile.mkdtemp(prefix="ourdin-idle-")
    session = run.Session(paths["map_watch"], events, work)
    context = {"events": events, "standin": servers[0], "session": session, "step_timeout": run.STEP_TIMEOUT,
               "settle": args.settle,
               "launch": run.launch, "stop": run.stop_all, "process_tree": run.process_tree,
               "make_env": lambda home: run.program_env(session, home),
               "make_home": lambda name: tempfile.mkdtemp(prefix=f"ourdin-idle-{name}-", dir=work)}
    failed = False
    try:
        for state in args.states:
            for name, argv in programs:
                figures, failure = measure(name, argv, state, args.seconds, context)
                if failure:
                    print(f"{name}, {state}: {failure}", file=sys.stderr)
                    failed = True
                    continue
                print(f"{name}, {state}, {args.seconds:.0f} s: CPU {figures['cpu']:.2f} s, "
                      f"{figures['switches']} context switches in the tree, own process "
                      f"{figures['own_wakeups_per_second']:.2f} wake-ups/s")
                print("  processes: " + ", ".join(f"{process} {count}"
                                                  for process, count in figures["processes"].items()))
                print("  the program's own threads:")
                for thread, (count, voluntary, involuntary) in sorted(
                        figures["own_threads"].items(), key=lambda item: -item[1][1] - item[1][2]):
                    if voluntary or involuntary:
                        print(f"    {thread}{f' ×{count}' if count > 1 else ''}: "
                              f"{voluntary} voluntary, {involuntary} involuntary")
    finally:
        session.close()
        for server in servers:
            server.shutdown()
        wire.close()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
