"""Start-up over a real network link: the programs reach the TLS stand-in
through the latency link (bench/link.py) instead of straight over loopback.

Per round trip and round, each program is started twice on the same fresh
profile: cold (nothing in it), then warm (the service worker installed by
the cold start serves /app/ and its scripts; the probe still goes to the
network, as it must). Per start: start → the probe answered (the stand-in's
answer written, plus the link's one-way delay), start → the /app/ page's
first contentful paint as the page reports it (performance.timeOrigin plus
the paint entry's startTime, on the wall clock), and the connections and
bytes that crossed the link until that paint. With the cable unplugged
(every connection reset at once), start → the last refused attempt, which
is when the launcher turns to its offline state.
"""
import os
import shutil
import statistics
import tempfile
import time

SW_TIMEOUT = 20.0  # seconds for the cold start's service worker to be ready
SW_SETTLE = 1.0  # seconds for the engine to write the registration out before the stop
OFFLINE_QUIET = 2.0  # seconds without a new attempt after which the launcher has given up
DOWN_MBIT, UP_MBIT = 20.0, 5.0  # the access line: home broadband or good 4G


def painted_copy(events, started):
    """Where the page painted after `started` came from: (served before this
    start, so from the worker's cache; the page controlled by a worker), or
    None without a report. A navigation that also reaches the stand-in does
    not say the page came from there: WebKit asks the network in parallel
    while it starts the worker, and drops that answer when the worker answers."""
    for _, kind in events.since(started):
        if kind.startswith("painted-copy "):
            _, written, controlled = kind.split()
            return float(written) < started, controlled == "1"
    return None


def _start(argv, home, make_env, launch):
    env = make_env(home)
    started = time.monotonic()
    process = launch([a.replace("{home}", home) for a in argv], env, home)
    return process, started


def _one(name, argv, home, rtt, ctx, want_sw):
    """One start on the profile in `home`; (figures, failure, service worker ready)."""
    events, link = ctx["events"], ctx["link"]
    link.reset()
    process, started = _start(argv, home, ctx["make_env"], ctx["launch"])
    deadline = started + ctx["step_timeout"]
    figures, failure, sw_ready = {}, None, False
    try:
        answered = events.wait_for("probe-answered", started, deadline)
        paint = events.wait_for("paint", started, deadline) if answered else None
        if answered is None or paint is None:
            status = process.poll()
            failure = f"no {'probe' if answered is None else 'first paint of /app/'} within " \
                      f"{ctx['step_timeout']:.0f} s" + (f" (exited with {status})" if status is not None else "")
        else:
            counters = link.counters()
            figures = {"probe": answered + rtt / 2 - started, "paint": paint - started,
                       "connections": counters["connections"],
                       "bytes": counters["bytes_up"] + counters["bytes_down"]}
            copy = painted_copy(events, started)
            figures["from_worker"] = bool(copy and copy[0])
            if want_sw:
                sw_ready = events.wait_for("sw-ready", started, time.monotonic() + SW_TIMEOUT) is not None
                if sw_ready:
                    time.sleep(SW_SETTLE)
    finally:
        ctx["stop"](process)
    return figures, failure, sw_ready


def _offline(name, argv, ctx):
    home = tempfile.mkdtemp(prefix=f"ourdin-offline-{name}-", dir=ctx["work"])
    link = ctx["link"]
    link.configure(unplugged=True)
    link.reset()
    process, started = _start(argv, home, ctx["make_env"], ctx["launch"])
    failure, figure = None, None
    try:
        deadline = started + ctx["step_timeout"]
        while time.monotonic() < deadline:
            refused = link.counters()["refused"]
            if refused and time.monotonic() - refused[-1] > OFFLINE_QUIET:
                figure = refused[-1] - started
                break
            time.sleep(0.05)
        if figure is None:
            failure = f"no connection attempt within {ctx['step_timeout']:.0f} s"
        attempts = len(link.counters()["refused"])
    finally:
        ctx["stop"](process)
        link.configure()
        shutil.rmtree(home, ignore_errors=True)
    return ({"offline": figure, "attempts": attempts} if figure is not None else {}), failure


def run(programs, offline_programs, rtts, runs, ctx, log):
    """Returns {rtt: {program: {"cold": [...], "warm": [...]}}}, {program: [offline figures]}, problems."""
    results = {rtt: {name: {"cold": [], "warm": []} for name, _ in programs} for rtt in rtts}
    offline = {name: [] for name, _ in offline_programs}
    problems = []
    link = ctx["link"]
    for rtt in rtts:
        for round_number in range(runs):
            shift = round_number % len(programs)
            for name, argv in programs[shift:] + programs[:shift]:
                link.configure(rtt=rtt, down_mbit=DOWN_MBIT, up_mbit=UP_MBIT)
                home = tempfile.mkdtemp(prefix=f"ourdin-net-{name}-", dir=ctx["work"])
                try:
                    cold, failure, sw_ready = _one(name, argv, home, rtt, ctx, want_sw=True)
                    label = f"{name}, {rtt * 1000:.0f} ms, run {round_number + 1}"
                    if failure:
                        problems.append(f"{label}, cold: {failure}")
                        log(f"{label}, cold: {failure}")
                        # Rounds stay aligned across programs for the paired ratios.
                        results[rtt][name]["cold"].append({})
                        results[rtt][name]["warm"].append({})
                        continue
                    warm, failure, _ = _one(name, argv, home, rtt, ctx, want_sw=False)
                    if failure:
                        problems.append(f"{label}, warm: {failure}")
                        log(f"{label}, warm: {failure}")
                        warm = {}
                    warm["service_worker"] = sw_ready
                    results[rtt][name]["cold"].append(cold)
                    results[rtt][name]["warm"].append(warm)
                    log(f"{label}: cold probe {cold['probe']:.3f} s, paint {cold['paint']:.3f} s, "
                        f"{cold['connections']} connections, {cold['bytes'] / 1024:.0f} KiB; warm "
                        + (f"probe {warm['probe']:.3f} s, paint {warm['paint']:.3f} s, {warm['connections']} "
                           f"connections, {warm['bytes'] / 1024:.0f} KiB" if "paint" in warm else "failed")
                        + ("" if sw_ready else " (the service worker was not ready)")
                        + ("" if warm.get("from_worker") else " (the page did not come from the worker's cache)"))
                finally:
                    shutil.rmtree(home, ignore_errors=True)
    for round_number in range(runs):
        shift = round_number % len(offline_programs)
        for name, argv in offline_programs[shift:] + offline_programs[:shift]:
            figures, failure = _offline(name, argv, ctx)
            offline[name].append(figures)
            if failure:
                problems.append(f"{name}, offline run {round_number + 1}: {failure}")
            else:
                log(f"{name}, offline run {round_number + 1}: offline state at {figures['offline']:.3f} s "
                    f"after {figures['attempts']} refused connections")
    return results, offline, problems


def paired(ours, theirs, key):
    """Median of the per-round ratios, over the rounds where both have the figure."""
    ratios = [a[key] / b[key] for a, b in zip(ours, theirs) if key in a and key in b and b[key]]
    return statistics.median(ratios) if ratios else None


def median(values, key):
    found = [v[key] for v in values if key in v]
    return statistics.median(found) if found else None
