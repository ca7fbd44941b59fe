"""End-to-end harness: the real program in a real X server.

Each `Session` gives a test:
  * a fresh temporary HOME with every XDG folder inside it, a Downloads
    folder registered in user-dirs.dirs (`session.downloads`), and the
    profile folders (`session.data_home`, `session.cache_home`);
  * an Xvfb server (1920x1080) with the openbox window manager, or with
    `wayland=True` a headless weston compositor (1920x1080) and no X
    display at all; and a private D-Bus session bus;
  * a fake `xdg-open` first on PATH that appends each call's arguments
    (one JSON list per line) to `session.opened_log`; `session.opened()`
    reads them back;
  * the stand-in of the online application (`session.standin`, see
    standin.py) on 127.0.0.1 at the port the build compiled in;
  * on request, a desktop notification service on that bus
    (`session.start_notifications()`, see notification_service.py), whose
    calls `session.notifications()` reads back.

The program is started with `session.start()` (returns a `Program`), and
observed from outside only: X windows (xdotool, xwininfo, xprop, wmctrl),
screenshots (ImageMagick `import`), the stand-in's request log and the
files it leaves.

Environment (set by ctest): OURDIN_EXE, OURDIN_STANDIN_PORT.
"""

import ctypes
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from standin import StandIn

DEFAULT_TIMEOUT = 30.0
_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """Children end with the test, even when ctest kills it on a time-out."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


FRENCH = "fr_FR.UTF-8"


def _locale_exists(name):
    """Whether glibc has `name`: an unknown one silently falls back to C."""
    wanted = name.lower().replace("-", "")
    listed = subprocess.run(["locale", "-a"], capture_output=True, text=True, check=True).stdout
    return wanted in (line.strip().lower().replace("-", "") for line in listed.splitlines())


def wait_for(predicate, timeout=DEFAULT_TIMEOUT, interval=0.1, what="condition"):
    """Polls `predicate` until it returns a truthy value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout}s waiting for {what}")
        time.sleep(interval)


class Program:
    """One running instance of the program."""

    def __init__(self, session, process, stderr_path):
        self.session = session
        self.process = process
        self.stderr_path = stderr_path

    @property
    def pid(self):
        return self.process.pid

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def windows(self):
        """Visible top-level X windows that belong to this process."""
        return self.session.visible_windows(self.pid)

    def wait_window(self, timeout=DEFAULT_TIMEOUT):
        """Waits for exactly one visible window and returns its id."""
        wait_for(lambda: self.windows(), timeout, what="the program's window")
        time.sleep(0.3)  # let the window manager settle its frame
        windows = self.windows()
        if len(windows) != 1:
            raise AssertionError(f"expected one window, found {windows}")
        return windows[0]

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end") from None

    def close(self, window):
        """Closes the window as the user would (the window manager's close)."""
        self.session.x("wmctrl", "-i", "-c", hex(window))

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(10)


class Session:
    def __init__(self, wm=True, standin=True, wayland=False, locale=FRENCH):
        """`locale`: LANG and LC_ALL of the program, French as the users have."""
        if not _locale_exists(locale):
            raise RuntimeError(f"the locale {locale} is not generated: run scripts/deps.sh test")
        self.locale = locale
        self.exe = os.environ["OURDIN_EXE"]
        self.port = int(os.environ["OURDIN_STANDIN_PORT"])
        self.wm = wm
        self.wayland = wayland
        self.with_standin = standin
        self.programs = []
        self.background = []

    # -- set-up / tear-down -----------------------------------------------

    def __enter__(self):
        self.root = tempfile.mkdtemp(prefix="ourdin-e2e-")
        self.home = os.path.join(self.root, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.cache_home = os.path.join(self.home, ".cache")
        self.state_home = os.path.join(self.home, ".local", "state")
        self.runtime_dir = os.path.join(self.root, "runtime")
        self.downloads = os.path.join(self.home, "Downloads")
        self.bin = os.path.join(self.root, "bin")
        self.opened_log = os.path.join(self.root, "xdg-open.log")
        for folder in (self.config_home, self.data_home, self.cache_home, self.state_home,
                       self.downloads, self.bin):
            os.makedirs(folder)
        os.makedirs(self.runtime_dir, mode=0o700)
        with open(os.path.join(self.config_home, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOWNLOAD_DIR="$HOME/Downloads"\n')
        fake = os.path.join(self.bin, "xdg-open")
        with open(fake, "w") as f:
            f.write("#!/usr/bin/python3\nimport json, sys\n"
                    f"with open({self.opened_log!r}, 'a') as log:\n"
                    "    log.write(json.dumps(sys.argv[1:]) + '\\n')\n")
        os.chmod(fake, 0o755)

        self.env = {
            "HOME": self.home,
            "PATH": f"{self.bin}:/usr/local/bin:/usr/bin:/bin",
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_STATE_HOME": self.state_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "LANG": self.locale,
            "LC_ALL": self.locale,
            "NO_AT_BRIDGE": "1",
            "GTK_A11Y": "none",
            "WEBKIT_DISABLE_COMPOSITING_MODE": "1",
        }
        try:
            if self.wayland:
                self._start_weston()
            else:
                self._start_x()
            self._start_bus()
            if self.with_standin:
                self.standin = StandIn(self.port)
                self.standin.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        os.close(write_fd)
        self.background.append(xvfb)
        with os.fdopen(read_fd) as r:
            number = r.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        if self.wm:
            wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  preexec_fn=_die_with_parent)
            self.background.append(wm)
            wait_for(lambda: self._wm_ready(), 15, what="the window manager")

    def _start_weston(self):
        socket = "wayland-ourdin"
        self.weston_log = os.path.join(self.root, "weston.log")
        weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--shell=kiosk-shell.so", "--no-config",
             "--idle-time=0", "--width=1920", "--height=1080", f"--socket={socket}",
             f"--log={self.weston_log}"],
            env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=_die_with_parent)
        self.background.append(weston)
        self.env["WAYLAND_DISPLAY"] = socket
        self.env["GDK_BACKEND"] = "wayland"
        wait_for(lambda: weston.poll() is not None or subprocess.run(
                     ["weston-info"], env=self.env, capture_output=True).returncode == 0,
                 15, what="the compositor")
        if weston.poll() is not None:
            raise RuntimeError("weston did not start")

    def _wm_ready(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def _start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True, preexec_fn=_die_with_parent)
        self.background.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()

    def __exit__(self, *exc):
        for program in self.programs:
            program.kill()
        if getattr(self, "standin", None):
            self.standin.stop()
        for process in reversed(self.background):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(5)
        # WebKit's helper processes end with their parent; give them a moment
        # before the folder they write into goes away.
        time.sleep(0.2)
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    # -- the program -------------------------------------------------------

    def start(self, args=(), env=None, drop_env=()):
        environment = dict(self.env)
        environment.update(env or {})
        for name in drop_env:
            environment.pop(name, None)
        stderr_path = os.path.join(self.root, f"stderr-{len(self.programs)}.txt")
        with open(stderr_path, "wb") as stderr:
            process = subprocess.Popen([self.exe, *args], env=environment, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=stderr,
                                       cwd=self.home, preexec_fn=_die_with_parent)
        program = Program(self, process, stderr_path)
        self.programs.append(program)
        return program

    def start_notifications(self):
        """Starts the fake desktop notification service on the session bus."""
        self.notifications_log = os.path.join(self.root, "notifications.log")
        service = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                               "notification_service.py"),
             self.notifications_log],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            preexec_fn=_die_with_parent)
        self.background.append(service)
        if service.stdout.readline().strip() != "ready":
            raise RuntimeError("the notification service did not start")

    def start_session_manager(self):
        """Starts the fake session manager on the session bus."""
        self.session_log = os.path.join(self.root, "session.log")
        service = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                               "session_manager_service.py"),
             self.session_log],
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
            preexec_fn=_die_with_parent)
        self.background.append(service)
        if service.stdout.readline().strip() != "ready":
            raise RuntimeError("the session manager did not start")

    def session_calls(self, call):
        """The calls named `call` that the session manager received (dicts)."""
        try:
            with open(self.session_log, encoding="utf-8") as f:
                return [e for e in (json.loads(line) for line in f if line.strip()) if e["call"] == call]
        except (AttributeError, FileNotFoundError):
            return []

    def end_session(self, signal):
        """Acts as the session manager at a logout: sends `signal` to its clients."""
        self.x("gdbus", "call", "--session", "--dest", "org.gnome.SessionManager",
               "--object-path", "/org/gnome/SessionManager",
               "--method", "test.session.Control.Send", signal)

    def notifications(self, call="Notify"):
        """The calls the notification service received, in order (dicts)."""
        try:
            with open(self.notifications_log, encoding="utf-8") as f:
                entries = [json.loads(line) for line in f if line.strip()]
        except (AttributeError, FileNotFoundError):
            return []
        return [e for e in entries if call is None or e["call"] == call]

    def invoke_notification(self, notification_id, action="default"):
        """Acts as the user clicking a notification (or one of its actions)."""
        self.x("gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications",
               "--object-path", "/org/freedesktop/Notifications",
               "--method", "test.notifications.Control.Invoke", "--",
               str(notification_id), action)

    def opened(self):
        """Every argument list that the fake xdg-open received, in order."""
        try:
            with open(self.opened_log) as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    # -- X observation -----------------------------------------------------

    def x(self, *command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{command} failed: {result.stderr}")
        return result.stdout

    def visible_windows(self, pid):
        out = self.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), check=False)
        # GTK maps a 1x1 helper window off-screen during drag and drop.
        return [int(w) for w in out.split() if self._can_be_seen(int(w))]

    def _can_be_seen(self, window):
        try:
            x, y, width, height = self.geometry(window)
        except AssertionError:  # gone meanwhile
            return False
        return width > 1 or height > 1

    def geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.x("xwininfo", "-id", str(window))
        def field(name):
            return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def frame_extents(self, window):
        """(left, right, top, bottom) decoration sizes the window manager reports."""
        out = self.x("xprop", "-id", str(window), "_NET_FRAME_EXTENTS", check=False)
        numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])] if "=" in out else []
        return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)

    def title(self, window):
        return self.x("xdotool", "getwindowname", str(window)).rstrip("\n")

    def active_window(self):
        out = self.x("xdotool", "getactivewindow", check=False).strip()
        return int(out) if out.isdigit() else None

    def screenshot(self, path):
        self.x("import", "-window", "root", path)
        return path


def descendants(pid):
    """(pid, command name) of every process below `pid`, at any depth."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        # The name is in parentheses and may itself hold spaces or parentheses.
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        parent = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(parent, []).append((int(entry), name))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child[0])
    return found


def kill_render_processes(program):
    """Kills the web view's render processes as a crash would (signal 9);
    returns how many there were."""
    # The kernel keeps 15 characters of the name.
    victims = [pid for pid, name in descendants(program.pid) if name.startswith("WebKitWebProces")]
    for pid in victims:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return len(victims)
