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
"""
import os
import subprocess
import time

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
    """(CPU seconds, voluntary switches, involuntary switches) of one thread."""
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
    return cpu, int(status["voluntary_ctxt_switches"]), int(status["nonvoluntary_ctxt_switches"])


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
    for key, (c, v, n) in after.items():
        if only_pid is not None and key[0] != only_pid:
            continue
        c0, v0, n0 = before.get(key, (0.0, 0, 0))
        cpu += c - c0
        voluntary += v - v0
        switches += (v - v0) + (n - n0)
    return cpu, voluntary, switches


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
                   "own_wakeups_per_second": own_wakeups / interval}
    finally:
        standin.probe_mode = "answer"
        standin.release_hung()
        ctx["stop"](process)
    return figures, failure
