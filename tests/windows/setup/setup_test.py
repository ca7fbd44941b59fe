#!/usr/bin/env python3
"""The Windows setup program under Wine, in the throwaway prefix that
scripts/test-windows.sh makes: installed silently with the stand-in WebView2
runtime registered (runtime_test.py's), checked on disk, in the registry and
in its shortcuts, its program started, upgraded, refused, and removed.

  setup_test.py CASE --wine WINE --build-json SETUP_BUILD_JSON --runtime DLL
                --lanceur DIR --identifier ID --version VERSION --app-url URL
                --output DIR

Setups of other versions or with other settings are made from the same
script and command line (setup_build.json) into a scratch folder.
Exits 0 when the case passes, 1 when it fails, 77 when it cannot run here.
"""
import argparse
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from runtime_test import (SKIPPED, Prefix, Run, Runtime, Skip, check, launcher, reg_string, served,  # noqa: E402
                          windows_equal)

UNINSTALL_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
EXIT_NEWER_INSTALLED = 3
EXIT_STILL_RUNNING = 4
EXIT_NO_RUNTIME = 6
# Guards against a hung Wine process, not measures.
SETUP_LIMIT = 240
RUN_LIMIT = 120


def unescape_reg(text):
    """A quoted name or value of a .reg file, without its escapes."""
    return re.sub(r"\\(.)", r"\1", text)


class Context:
    def __init__(self, options):
        self.options = options
        self.wine = options.wine
        self.prefix = Prefix(options.wine)
        self.build = json.loads(Path(options.build_json).read_text(encoding="utf-8"))
        self.scratch = Path(tempfile.mkdtemp(prefix="ourdin-setup-"))
        self.user_folder = self.prefix.local_app_data / "Programs" / "Ourdin"
        self.start_menu = self.prefix.user_dir / "AppData" / "Roaming" / "Microsoft" / "Windows" / "Start Menu" \
            / "Programs" / "Ourdin.lnk"
        self.desktop = self.prefix.user_dir / "Desktop" / "Ourdin.lnk"
        self.profile = self.prefix.local_app_data / options.identifier
        self.key = "HKEY_CURRENT_USER\\" + UNINSTALL_KEY + options.identifier
        self.machine_folder = self.prefix.root / "drive_c" / "Program Files" / "Ourdin"
        self.machine_key = "HKEY_LOCAL_MACHINE\\" + UNINSTALL_KEY + options.identifier
        self.machine_start_menu = self.prefix.root / "drive_c" / "ProgramData" / "Microsoft" / "Windows" \
            / "Start Menu" / "Programs" / "Ourdin.lnk"
        self.machine_desktop = self.prefix.root / "drive_c" / "users" / "Public" / "Desktop" / "Ourdin.lnk"
        self.environment = dict(os.environ, WINEDLLOVERRIDES=os.environ.get("WINEDLLOVERRIDES", "") +
                                ";winemenubuilder.exe=d")

    def program_bytes(self):
        return Path(self.build_define("PROGRAM")).read_bytes()

    def build_define(self, name):
        for define in self.build["defines"]:
            if define.startswith(f"-D{name}="):
                return define[len(name) + 3:]
        raise KeyError(name)

    def make_setup(self, name, version=None, program=None, **extra):
        """A setup made from the same script, with another version, program
        or further definitions."""
        replaced = {"VERSION": version, "PROGRAM": program, **extra}
        replaced = {n: v for n, v in replaced.items() if v is not None}
        defines = [d for d in self.build["defines"] if not any(d.startswith(f"-D{n}=") for n in replaced)]
        defines += [f"-D{n}={v}" for n, v in replaced.items()]
        output = self.scratch / name
        subprocess.run([self.build["makensis"], "-V1", "-NOCD", "-INPUTCHARSET", "UTF8", *defines,
                        f"-DOUTFILE={output}", self.build["script"]], check=True)
        return output

    def run(self, program, *arguments, timeout=SETUP_LIMIT):
        result = subprocess.run([self.wine, str(program), *arguments], env=self.environment,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout)
        return result.returncode

    def install(self, setup, *arguments):
        return self.run(setup, "/S", *arguments)

    def uninstall(self, folder, *arguments):
        """Runs the installed uninstaller from a copy, as it does itself, so
        that it can remove its own file; _?= makes it wait. Through cmd,
        since _?= takes no quotes and Wine would quote a path with spaces."""
        copy = self.scratch / "uninstall-copy.exe"
        shutil.copy(folder / "Uninstall.exe", copy)
        line = " ".join([self.prefix.windows_path(copy), "/S", *arguments, "_?=" + self.prefix.windows_path(folder)])
        status = self.run("cmd", "/c", line)
        copy.unlink()
        return status

    def registry(self, key):
        """The values of a registry key (64-bit view) as {name: text or
        number}; None when the key does not exist. Exported to a file, since
        reg query prints in the console's code page."""
        export = self.scratch / "key.reg"
        export.unlink(missing_ok=True)
        result = subprocess.run([self.wine, "reg", "export", key, self.prefix.windows_path(export), "/reg:64", "/y"],
                                env=self.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if result.returncode != 0 or not export.exists():
            return None
        values = {}
        for line in export.read_bytes().decode("utf-16").splitlines():
            text = re.match(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"$', line)
            number = re.match(r'^"((?:[^"\\]|\\.)*)"=dword:([0-9a-f]{8})$', line)
            if text:
                values[unescape_reg(text.group(1))] = unescape_reg(text.group(2))
            elif number:
                values[unescape_reg(number.group(1))] = int(number.group(2), 16)
        return values

    def reset(self):
        """Nothing of an earlier case's installation is left in the prefix."""
        for key in (self.key, self.machine_key):
            subprocess.run([self.wine, "reg", "delete", key, "/f", "/reg:64"], env=self.environment,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for path in (self.user_folder, self.machine_folder, self.profile):
            shutil.rmtree(path, ignore_errors=True)
        for link in (self.start_menu, self.desktop, self.machine_start_menu, self.machine_desktop):
            link.unlink(missing_ok=True)

    def close(self):
        self.reset()
        shutil.rmtree(self.scratch, ignore_errors=True)


def read_shortcut(path):
    """Target, working folder, icon and description of a .lnk file, and its
    AppUserModelID when the shortcut carries a property store."""
    data = Path(path).read_bytes()
    check.assertEqual(data[:4], b"L\0\0\0", f"{path} is not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & 0x1:  # a target ID list
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    link = {}
    if flags & 0x2:  # link information, with the target's local path
        size, header_size, _, _, local_offset = struct.unpack_from("<IIIII", data, offset)
        if header_size >= 0x24:
            unicode_offset = struct.unpack_from("<I", data, offset + 0x1C)[0]
            end = data.index(b"\0\0", offset + unicode_offset)
            end += (end - offset - unicode_offset) % 2
            link["target"] = data[offset + unicode_offset:end].decode("utf-16-le")
        else:
            end = data.index(b"\0", offset + local_offset)
            link["target"] = data[offset + local_offset:end].decode("mbcs" if os.name == "nt" else "latin-1")
        offset += size
    unicode = bool(flags & 0x80)
    for bit, name in ((0x4, "description"), (0x8, "relative_path"), (0x10, "working_dir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, offset)[0]
            width = 2 if unicode else 1
            text = data[offset + 2:offset + 2 + count * width]
            # Wine counts the terminating NUL too.
            link[name] = text.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            offset += 2 + count * width
    link["app_id"] = None
    while offset + 8 <= len(data):
        size, signature = struct.unpack_from("<II", data, offset)
        if size < 8:
            break
        if signature == 0xA0000009:  # a property store: look for the AppUserModelID's format and id 5
            block = data[offset:offset + size]
            format_id = bytes.fromhex("55284c9f799f394ba8d0e1d42de1d5f3")
            at = block.find(format_id)
            if at >= 0:
                value = block.find(struct.pack("<I", 5), at + 16)
                if value >= 0 and struct.unpack_from("<H", block, value + 5)[0] == 31:  # VT_LPWSTR
                    length = struct.unpack_from("<I", block, value + 9)[0]
                    link["app_id"] = block[value + 13:value + 13 + 2 * length].decode("utf-16-le").rstrip("\0")
        offset += size
    return link


def icon_images(ico):
    """The images of a .ico file, as bytes."""
    data = Path(ico).read_bytes()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for entry in range(count):
        size, offset = struct.unpack_from("<II", data, 6 + 16 * entry + 8)
        images.append(data[offset:offset + size])
    return images


def carries_icon_and_version(path, ico, version):
    """The executable's icon images are the .ico's, and its version block
    names Ourdin and `version`."""
    import pefile
    pe = pefile.PE(str(path))
    icons = []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id == pefile.RESOURCE_TYPE["RT_ICON"]:
            for entry in kind.directory.entries:
                for language in entry.directory.entries:
                    icons.append(pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size))
    check.assertEqual(sorted(icons), sorted(icon_images(ico)), f"{path.name}: not the program's icon")
    strings = {}
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    check.assertEqual((strings.get("ProductName"), strings.get("CompanyName"), strings.get("ProductVersion"),
                       strings.get("FileVersion")), ("Ourdin", "Ourdin", version, version), path.name)
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(n) for n in version.split(".")] + [0]
    check.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS),
                      (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3]), path.name)


def run_installed(context, program, scenario="window\nclose\n", environment=None):
    """The installed program, started where it was installed, on the
    stand-in runtime playing `scenario`."""
    scenario_file = context.scratch / "scenario.txt"
    scenario_file.write_text(scenario, encoding="utf-8")
    record = Path(str(scenario_file) + ".record")
    record.unlink(missing_ok=True)
    env = dict(context.environment,
               OURDIN_STANDIN_RUNTIME_SCENARIO=context.prefix.windows_path(scenario_file), **(environment or {}))
    stderr = context.scratch / "stderr"
    with open(stderr, "wb") as errors:
        process = subprocess.Popen([context.wine, str(program)], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        try:
            status = process.wait(timeout=RUN_LIMIT)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            status = None
    events = []
    if record.exists():
        events = [json.loads(line) for line in record.read_text(encoding="utf-8").splitlines() if line]
    run = Run(status, stderr.read_text(encoding="utf-8", errors="replace"), events, [])
    check.assertIsNotNone(status, f"the installed ourdin.exe did not end within {RUN_LIMIT} s:\n{run.dump()}")
    return run


def installed_as_expected(context, folder, version, program=None):
    """The program, the uninstaller, both shortcuts and the uninstall entry
    of an installation of `version` in `folder`."""
    program = program if program is not None else context.program_bytes()
    check.assertEqual((folder / "ourdin.exe").read_bytes(), program, "ourdin.exe is not the setup's program")
    check.assertTrue((folder / "Uninstall.exe").is_file(), "no uninstaller")
    exe = context.prefix.windows_path(folder / "ourdin.exe")
    for shortcut in (context.start_menu, context.desktop):
        check.assertTrue(shortcut.is_file(), f"no shortcut {shortcut}")
        link = read_shortcut(shortcut)
        check.assertTrue(windows_equal(link.get("target", ""), exe), f"{shortcut.name} points at {link}")
        check.assertTrue(windows_equal(link.get("working_dir", ""), context.prefix.windows_path(folder)), link)
        check.assertEqual(link.get("description"), "Ourdin")
        # Wine's shell links keep no property store; Windows keeps the ID.
        if link["app_id"] is not None:
            check.assertEqual(link["app_id"], context.options.identifier)
    values = context.registry(context.key)
    check.assertIsNotNone(values, f"no uninstall entry {context.key}")
    uninstaller = context.prefix.windows_path(folder / "Uninstall.exe")
    size_kib = ((folder / "ourdin.exe").stat().st_size + (folder / "Uninstall.exe").stat().st_size) // 1024
    host = context.build_define("APP_HOST")
    check.assertEqual(values, {
        "DisplayName": "Ourdin", "DisplayVersion": version, "Publisher": "Ourdin",
        "DisplayIcon": exe + ",0", "InstallLocation": context.prefix.windows_path(folder),
        "UninstallString": f'"{uninstaller}"', "QuietUninstallString": f'"{uninstaller}" /S',
        "EstimatedSize": values.get("EstimatedSize"), "NoModify": 1, "NoRepair": 1,
        "URLInfoAbout": f"https://{host}/"})
    check.assertLessEqual(abs(values["EstimatedSize"] - size_kib), 2, "EstimatedSize is not the files' size in KiB")


def removed(context, folder):
    for name in ("ourdin.exe", "Uninstall.exe"):
        check.assertFalse((folder / name).exists(), f"{name} is left")
    check.assertFalse(context.start_menu.exists(), "the Start-menu shortcut is left")
    check.assertFalse(context.desktop.exists(), "the desktop shortcut is left")
    check.assertIsNone(context.registry(context.key), "the uninstall entry is left")


# The cases

def case_install(context):
    """Silent per-user install: files, shortcuts, uninstall entry; the
    installed program serves the launcher on the stand-in runtime; silent
    uninstall removes the program and keeps the profile and Downloads."""
    downloads = context.prefix.downloads
    downloads.mkdir(parents=True, exist_ok=True)
    (downloads / "patron.pdf").write_bytes(b"the user's own file\n")
    with Runtime(context.prefix, context.options.runtime):
        check.assertEqual(context.install(context.build["setup"]), 0, "the silent setup failed")
        installed_as_expected(context, context.user_folder, context.options.version)
        for executable in (Path(context.build["setup"]), context.user_folder / "Uninstall.exe"):
            carries_icon_and_version(executable, context.build_define("ICON"), context.options.version)
        run = run_installed(context, context.user_folder / "ourdin.exe", environment={"WINEDEBUG": "fixme+shell"})
    address, _ = launcher(run)
    check.assertTrue(address.endswith("/index.html"), address)
    resource, body = served(run, address)
    check.assertEqual(body, (Path(context.options.lanceur) / "index.html").read_bytes())
    check.assertIn(f'"{context.options.app_url}"'.encode(), body, "the launcher probes another address")
    check.assertEqual(run.status, 0, run.dump())
    # Wine records the taskbar identity the program asks for in its trace.
    check.assertIn(f'SetCurrentProcessExplicitAppUserModelID L"{context.options.identifier}"', run.stderr)
    check.assertTrue((context.profile / "EBWebView").is_dir(), "the program kept no profile")

    check.assertEqual(context.uninstall(context.user_folder), 0)
    removed(context, context.user_folder)
    check.assertFalse(context.user_folder.exists(), "the folder the setup made is left")
    check.assertTrue((context.profile / "EBWebView").is_dir(), "the profile went without being asked")
    check.assertEqual((downloads / "patron.pdf").read_bytes(), b"the user's own file\n")


def case_upgrade(context):
    """1.2.0 then this version: replaced in place, the profile kept; the
    older setup over the newer installation changes nothing; the same
    version reinstalls; /DELETEDATA removes the profile too."""
    older_program = context.scratch / "ourdin-1.2.0.exe"
    older_bytes = context.program_bytes() + b"\0older build"
    older_program.write_bytes(older_bytes)
    older = context.make_setup("Ourdin_1.2.0_x64-setup.exe", version="1.2.0", program=older_program)
    with Runtime(context.prefix, context.options.runtime):
        check.assertEqual(context.install(older), 0)
        installed_as_expected(context, context.user_folder, "1.2.0", older_bytes)
        (context.profile / "EBWebView").mkdir(parents=True)
        (context.profile / "EBWebView" / "Cookies").write_bytes(b"session")
        (context.user_folder / "notes.txt").write_text("the user's own file")

        check.assertEqual(context.install(context.build["setup"]), 0, "the upgrade failed")
        installed_as_expected(context, context.user_folder, context.options.version)
        check.assertEqual((context.profile / "EBWebView" / "Cookies").read_bytes(), b"session")
        check.assertEqual((context.user_folder / "notes.txt").read_text(), "the user's own file")

        check.assertEqual(context.install(older), EXIT_NEWER_INSTALLED, "the older setup did not refuse")
        installed_as_expected(context, context.user_folder, context.options.version)

        check.assertEqual(context.install(context.build["setup"]), 0, "the same version did not reinstall")
        installed_as_expected(context, context.user_folder, context.options.version)

    check.assertEqual(context.uninstall(context.user_folder, "/DELETEDATA"), 0)
    removed(context, context.user_folder)
    check.assertFalse(context.profile.exists(), "/DELETEDATA left the profile")
    check.assertEqual((context.user_folder / "notes.txt").read_text(), "the user's own file",
                      "the uninstaller removed a file it did not install")


def case_existing_folder(context):
    """Installed with /D= into a folder of the user's: the uninstaller
    removes its own files only and leaves the folder and the user's file."""
    # /D= takes no quotes, so no space in the test's folder.
    folder = context.prefix.user_dir / "Documents" / "modèles"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "veste.txt").write_text("the user's own file")
    try:
        with Runtime(context.prefix, context.options.runtime):
            check.assertEqual(context.install(context.build["setup"], "/D=" + context.prefix.windows_path(folder)), 0)
        installed_as_expected(context, folder, context.options.version)
        check.assertFalse(context.user_folder.exists(), "/D= was not followed")
        check.assertEqual(context.uninstall(folder), 0)
        removed(context, folder)
        check.assertEqual((folder / "veste.txt").read_text(), "the user's own file")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def case_all_users(context):
    """/ALLUSERS installs into Program Files with the entry under HKLM and
    the shortcuts of all users; its uninstaller removes them."""
    with Runtime(context.prefix, context.options.runtime):
        check.assertEqual(context.install(context.build["setup"], "/ALLUSERS"), 0)
    check.assertEqual((context.machine_folder / "ourdin.exe").read_bytes(), context.program_bytes())
    check.assertFalse(context.user_folder.exists(), "installed per user as well")
    check.assertIsNone(context.registry(context.key), "an entry under HKCU for a per-machine install")
    values = context.registry(context.machine_key)
    check.assertIsNotNone(values, "no uninstall entry under HKLM")
    check.assertEqual((values["DisplayVersion"], values["InstallLocation"]),
                      (context.options.version, context.prefix.windows_path(context.machine_folder)))
    exe = context.prefix.windows_path(context.machine_folder / "ourdin.exe")
    for shortcut in (context.machine_start_menu, context.machine_desktop):
        check.assertTrue(windows_equal(read_shortcut(shortcut).get("target", ""), exe), shortcut)
    check.assertEqual(context.uninstall(context.machine_folder), 0)
    check.assertFalse(context.machine_folder.exists(), "the program folder is left")
    check.assertIsNone(context.registry(context.machine_key), "the HKLM entry is left")
    check.assertFalse(context.machine_start_menu.exists() or context.machine_desktop.exists(), "shortcuts are left")


def case_missing_runtime(context):
    """Without a WebView2 runtime the silent setup still installs and says
    so in its exit code; a packager's WebView2Loader.dll (no runtime by
    itself) goes beside the program and away with it."""
    check.assertEqual(context.install(context.build["setup"]), EXIT_NO_RUNTIME)
    installed_as_expected(context, context.user_folder, context.options.version)
    check.assertEqual(context.uninstall(context.user_folder), 0)
    removed(context, context.user_folder)

    loader = context.scratch / "WebView2Loader.dll"
    loader.write_bytes(b"a packager's loader")
    with_loader = context.make_setup("Ourdin_loader_x64-setup.exe", WEBVIEW2_LOADER=loader)
    check.assertEqual(context.install(with_loader), EXIT_NO_RUNTIME)
    check.assertEqual((context.user_folder / "WebView2Loader.dll").read_bytes(), loader.read_bytes())
    check.assertEqual(context.uninstall(context.user_folder), 0)
    removed(context, context.user_folder)
    check.assertFalse(context.user_folder.exists(), "the loader is left")


def case_running(context):
    """While the installed program runs, a silent setup waits its bounded
    time, fails with its exit code and leaves the installation as it was."""
    with Runtime(context.prefix, context.options.runtime):
        check.assertEqual(context.install(context.build["setup"]), 0)
    program = context.user_folder / "ourdin.exe"
    newer_program = context.scratch / "ourdin-newer.exe"
    newer_program.write_bytes(context.program_bytes() + b"\0newer build")
    newer = context.make_setup("Ourdin_9.0.0_x64-setup.exe", version="9.0.0", program=newer_program, RUNNING_WAIT=3)
    # Without a runtime the program waits in its dialog, still running.
    running = subprocess.Popen([context.wine, str(program)], env=context.environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while not subprocess.run(["xdotool", "search", "--name", "^Error$"], capture_output=True).stdout:
            check.assertLess(time.monotonic(), deadline, "the program never showed its dialog")
            check.assertIsNone(running.poll(), "the program ended")
            time.sleep(0.2)
        check.assertEqual(context.install(newer), EXIT_STILL_RUNNING, "the setup did not stop for the running program")
        installed_as_expected(context, context.user_folder, context.options.version)
    finally:
        subprocess.run([context.wine, "taskkill", "/F", "/IM", "ourdin.exe"], env=context.environment,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        running.wait(timeout=30)
    check.assertEqual(context.install(newer), EXIT_NO_RUNTIME, "the setup failed once the program had ended")
    check.assertEqual(program.read_bytes(), newer_program.read_bytes())
    check.assertEqual(context.uninstall(context.user_folder), 0)


def case_first_page(context):
    """The first page in French on a French system, titled "Installation
    de Ourdin", with Ourdin's own picture; its screenshot goes to the output
    folder."""
    environment = dict(context.environment, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
    setup = subprocess.Popen([context.wine, context.build["setup"]], env=environment,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = b""
        deadline = time.monotonic() + 90
        while not window:
            check.assertLess(time.monotonic(), deadline, "no window titled \"Installation de Ourdin\"")
            check.assertIsNone(setup.poll(), "the setup ended before showing its first page")
            window = subprocess.run(["xdotool", "search", "--name", "^Installation de Ourdin$"],
                                    capture_output=True).stdout.split(b"\n")[0]
            time.sleep(0.3)
        time.sleep(1)
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()
        check.assertEqual(name, "Installation de Ourdin")
        screenshot = Path(context.options.output) / "setup-first-page.png"
        subprocess.run(["import", "-window", window.decode(), str(screenshot)], check=True)
        check.assertGreater(screenshot.stat().st_size, 0)
        print(f"screenshot: {screenshot}")
        from PIL import Image
        picture = Image.open(screenshot).convert("RGB")
        # Ourdin's picture at the page's left: the launcher's dark background
        # below the logo, and the white logo above it.
        dark = [picture.getpixel((x, y)) for x in range(10, 100, 6) for y in range(250, 300, 6)]
        check.assertTrue(all(max(abs(c - b) for c, b in zip(pixel, (0x0B, 0x0B, 0x0C))) <= 12 for pixel in dark),
                         f"the welcome page's picture is not Ourdin's: {sorted(set(dark))[:6]}")
        logo = [picture.getpixel((x, y)) for x in range(30, 150, 2) for y in range(60, 200, 2)]
        check.assertGreater(sum(1 for pixel in logo if min(pixel) > 200), 40, "no logo on the welcome page")
    finally:
        subprocess.run([context.wine, "taskkill", "/F", "/IM", Path(context.build["setup"]).name],
                       env=context.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        setup.wait(timeout=30)


def case_signing(context):
    """With a (throwaway, self-signed) certificate the setup, its
    uninstaller and a program signed by the same step carry a valid
    SHA-256 Authenticode signature; only the certificate's trust fails."""
    key, certificate = context.scratch / "key.pem", context.scratch / "certificate.pem"
    # No time-stamp server here: a throwaway signature is the one kind allowed without.
    os.environ["OURDIN_SIGN_WITHOUT_TIMESTAMP"] = "1"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(certificate), "-days", "2", "-subj", "/CN=Ourdin test signing", "-addext",
                    "extendedKeyUsage=codeSigning"], check=True, capture_output=True)
    sign = f"/bin/sh '{context.build['sign_script']}' '{certificate}' '{key}' ''"
    setup = context.make_setup("Ourdin_signed_x64-setup.exe", SIGN=sign)
    subprocess.run(["/bin/sh", context.build["sign_script"], str(certificate), str(key), "", str(setup)], check=True)
    program = context.scratch / "ourdin.exe"
    program.write_bytes(context.program_bytes())
    subprocess.run(["/bin/sh", context.build["sign_script"], str(certificate), str(key), "", str(program)], check=True)

    check.assertEqual(context.install(str(setup)), EXIT_NO_RUNTIME)
    try:
        for signed in (setup, program, context.user_folder / "Uninstall.exe"):
            result = subprocess.run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(signed)],
                                    capture_output=True, text=True)
            check.assertIn("Signature verification: ok", result.stdout, f"{signed.name}:\n{result.stdout}")
            check.assertIn("sha256", result.stdout.lower(), result.stdout)
            # Against the system's authorities: the digest matches, the
            # certificate is not trusted.
            untrusted = subprocess.run(["osslsigncode", "verify", "-in", str(signed)], capture_output=True, text=True)
            check.assertNotEqual(untrusted.returncode, 0, "a self-signed certificate counted as trusted")
            digests = re.findall(r"(?:Current|Calculated) message digest\s*:\s*(\S+)", untrusted.stdout)
            check.assertEqual(len(digests), 2, untrusted.stdout)
            check.assertEqual(digests[0], digests[1], f"{signed.name}: the signed digest does not match the file")
            check.assertIn("self-signed certificate", untrusted.stderr)
    finally:
        context.uninstall(context.user_folder)



def error_dialogs():
    """The X windows of the program's "Error" dialog (shown, without a
    runtime, by every ourdin.exe that starts)."""
    found = subprocess.run(["xdotool", "search", "--name", "^Error$"], capture_output=True, text=True).stdout
    return set(found.split())


def wait_for(condition, seconds, failure):
    """Waits for `condition`; `failure` is the message, or makes it."""
    deadline = time.monotonic() + seconds
    while not condition():
        check.assertLess(time.monotonic(), deadline, failure() if callable(failure) else failure)
        time.sleep(0.2)


def end_programs(context, name="ourdin.exe"):
    subprocess.run([context.wine, "taskkill", "/F", "/IM", name], env=context.environment,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def copy_files(source, destination, names=("ourdin.exe", "Uninstall.exe")):
    destination.mkdir(parents=True, exist_ok=True)
    for name in names:
        shutil.copy2(source / name, destination / name)


def case_stale_copies(context):
    """Installed into A, then into B: A's files go (the user's file in A
    stays), the entry and shortcuts name B. An older copy left elsewhere,
    uninstalled, takes only what is its own: B's shortcuts and entry stay.
    B moved away and uninstalled from there: its entry and shortcuts, which
    name a folder that is gone, go with it."""
    base = context.prefix.root / "drive_c" / "copies"
    first, second, stale, moved = base / "A", base / "B", base / "S", base / "M"
    shutil.rmtree(base, ignore_errors=True)
    try:
        with Runtime(context.prefix, context.options.runtime):
            check.assertEqual(context.install(context.build["setup"], "/D=" + context.prefix.windows_path(first)), 0)
            (first / "notes.txt").write_text("the user's own file")
            # What an earlier setup left behind: a whole copy nobody records.
            copy_files(first, stale)

            check.assertEqual(context.install(context.build["setup"], "/D=" + context.prefix.windows_path(second)), 0)
        installed_as_expected(context, second, context.options.version)
        left = sorted(p.name for p in first.iterdir())
        check.assertEqual(left, ["notes.txt"], "the copy in A was not removed (or the user's file went with it)")

        check.assertEqual(context.uninstall(stale), 0)
        check.assertFalse((stale / "ourdin.exe").exists() or stale.exists(), "the old copy was not removed")
        installed_as_expected(context, second, context.options.version)

        second.rename(moved)
        check.assertEqual(context.uninstall(moved), 0)
        check.assertFalse(moved.exists(), "the moved copy was not removed")
        check.assertIsNone(context.registry(context.key), "the entry still names the folder that is gone")
        check.assertFalse(context.start_menu.exists() or context.desktop.exists(),
                          "shortcuts to the folder that is gone are left")
    finally:
        shutil.rmtree(base, ignore_errors=True)


def case_update(context):
    """/S /UPDATE, as the program's updater runs it: waits for the running
    program to end, replaces it where it is (the user's file and the profile
    kept), and starts the new program; a plain silent setup starts nothing;
    /UPDATE with nothing installed changes nothing."""
    check.assertEqual(context.install(context.build["setup"], "/UPDATE", "/CURRENTUSER"), 2,
                      "/UPDATE without an installed copy did not refuse")
    check.assertFalse(context.user_folder.exists(), "/UPDATE without an installed copy installed one")

    older_program = context.scratch / "ourdin-1.2.0.exe"
    older_program.write_bytes(context.program_bytes() + b"\0older build")
    older = context.make_setup("Ourdin_1.2.0_x64-setup.exe", version="1.2.0", program=older_program)
    # No runtime: every started ourdin.exe waits in its "Error" dialog (X
    # reuses window ids: only whether one is shown tells).
    end_programs(context)
    check.assertEqual(context.install(older), EXIT_NO_RUNTIME)
    time.sleep(3)
    check.assertEqual(error_dialogs(), set(), "a silent setup without /UPDATE started the program")
    (context.user_folder / "notes.txt").write_text("the user's own file")
    (context.profile / "EBWebView").mkdir(parents=True)
    (context.profile / "EBWebView" / "Cookies").write_bytes(b"session")

    running = subprocess.Popen([context.wine, str(context.user_folder / "ourdin.exe")], env=context.environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    setup = None
    try:
        wait_for(error_dialogs, 60, "the installed program never showed its dialog")
        setup = subprocess.Popen([context.wine, context.build["setup"], "/S", "/UPDATE", "/CURRENTUSER"],
                                 env=context.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(4)
        check.assertIsNone(setup.poll(), "the update did not wait for the running program")
        check.assertEqual((context.user_folder / "ourdin.exe").read_bytes(), older_program.read_bytes())
        end_programs(context)
        running.wait(timeout=30)
        # Its dialog went with its X connection.
        check.assertEqual(setup.wait(timeout=SETUP_LIMIT), EXIT_NO_RUNTIME)
        installed_as_expected(context, context.user_folder, context.options.version)
        check.assertEqual(sorted(p.name for p in context.user_folder.iterdir()),
                          ["Uninstall.exe", "notes.txt", "ourdin.exe"], "files left beside the program")
        check.assertEqual((context.profile / "EBWebView" / "Cookies").read_bytes(), b"session")
        wait_for(error_dialogs, 60, "the updated program was not started")
    finally:
        end_programs(context)
        if setup and setup.poll() is None:
            setup.kill()
        running.wait(timeout=30)
    check.assertEqual(context.uninstall(context.user_folder), 0)


def case_interrupted(context):
    """A setup killed while the new program waits beside the old one leaves
    the old program whole and recorded; the next setup completes."""
    older_program = context.scratch / "ourdin-1.2.0.exe"
    older_program.write_bytes(context.program_bytes() + b"\0older build")
    older = context.make_setup("Ourdin_1.2.0_x64-setup.exe", version="1.2.0", program=older_program)
    paused = context.make_setup("Ourdin_paused_x64-setup.exe", TEST_PAUSE_BEFORE_SWAP=60000)
    check.assertEqual(context.install(older), EXIT_NO_RUNTIME)
    program, beside = context.user_folder / "ourdin.exe", context.user_folder / "ourdin.exe.new"
    new_size = len(context.program_bytes())
    setup = subprocess.Popen([context.wine, str(paused), "/S"], env=context.environment,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: beside.exists() and beside.stat().st_size == new_size or setup.poll() is not None, 120,
                 "the setup never wrote the new program beside the old one")
        check.assertIsNone(setup.poll(), "the setup ended without writing the new program beside the old one")
        check.assertEqual(program.read_bytes(), older_program.read_bytes(), "the old program was touched first")
    finally:
        end_programs(context, paused.name)
        setup.wait(timeout=30)
    check.assertEqual(program.read_bytes(), older_program.read_bytes(), "the killed setup left no whole program")
    check.assertEqual(context.registry(context.key)["DisplayVersion"], "1.2.0")

    check.assertEqual(context.install(context.build["setup"]), EXIT_NO_RUNTIME)
    installed_as_expected(context, context.user_folder, context.options.version)
    check.assertFalse(beside.exists(), "the interrupted setup's file is left")
    check.assertEqual(context.uninstall(context.user_folder), 0)
    removed(context, context.user_folder)


def make_unwritable(path):
    """Makes `path` unwritable for this account, also for root (immutable);
    returns how to undo it, or None when neither works here."""
    os.chmod(path, 0o444)
    try:
        with open(path, "ab"):
            pass
    except PermissionError:
        return lambda: os.chmod(path, 0o755)
    if subprocess.run(["chattr", "+i", str(path)], capture_output=True).returncode == 0:
        return lambda: (subprocess.run(["chattr", "-i", str(path)]), os.chmod(path, 0o755))
    os.chmod(path, 0o755)
    return None


def case_cannot_write(context):
    """A program this account may not change (Program Files without
    administrator rights) is not "in use": the setup and the uninstaller
    end at once with 2 and change nothing, instead of waiting for it to
    close (exit code 4, or Retry for ever)."""
    check.assertEqual(context.install(context.build["setup"]), EXIT_NO_RUNTIME)
    program = context.user_folder / "ourdin.exe"
    undo = make_unwritable(program)
    if undo is None:
        raise Skip("no way here to make a file unwritable for this account")
    try:
        for name, run in (("setup", lambda: context.install(context.build["setup"])),
                          ("uninstaller", lambda: context.uninstall(context.user_folder))):
            started = time.monotonic()
            check.assertEqual(run(), 2, f"the {name} did not tell \"cannot write\" from \"in use\"")
            # Well under the 60 s a silent setup waits for a running program.
            check.assertLess(time.monotonic() - started, 45, f"the {name} waited for a program that does not run")
            installed_as_expected(context, context.user_folder, context.options.version)
    finally:
        undo()
    check.assertEqual(context.uninstall(context.user_folder), 0)
    removed(context, context.user_folder)



def case_elevated_uninstall(context):
    """The uninstaller of a per-machine copy started without administrator
    rights runs itself again elevated with the same choices and ends with
    its result; the data the user asked to delete are deleted by the
    starting uninstaller, for its own user. (Wine runs everything as
    administrator: this setup is built to take itself for unelevated, and
    Wine's "runas" asks nothing.)"""
    setup = context.make_setup("Ourdin_unelevated_x64-setup.exe", TEST_UNINSTALL_UNELEVATED=1)
    for arguments, profile_kept in (((), True), (("/DELETEDATA",), False)):
        check.assertEqual(context.install(setup, "/ALLUSERS"), EXIT_NO_RUNTIME)
        (context.profile / "EBWebView").mkdir(parents=True, exist_ok=True)
        check.assertEqual(context.uninstall(context.machine_folder, *arguments), 0, arguments)
        # The elevated uninstaller is the installed one, run in place: its
        # own file and the folder go once it has ended.
        wait_for(lambda: not context.machine_folder.exists(), 60,
                 lambda: f"the program folder is left: {sorted(p.name for p in context.machine_folder.iterdir())}"
                 if context.machine_folder.exists() else "")
        check.assertIsNone(context.registry(context.machine_key), "the HKLM entry is left")
        check.assertFalse(context.machine_start_menu.exists() or context.machine_desktop.exists(), "shortcuts left")
        check.assertEqual(context.profile.exists(), profile_kept, f"the profile, with {arguments}")



def case_progress_page(context):
    """A French user clicking through the pages: the progress page, when
    the installation has run (the question about the missing runtime is
    up), shows no English size count above its bar. "Oui" to that question
    opens the download page in the user's browser, started by the desktop's
    Explorer (through the setup's helper), not by the setup; a setup whose
    helper cannot open it shows the page's address instead, and opens no
    browser itself."""
    if not context.options.window_texts or not context.options.fake_browser:
        raise Skip("no window_texts.exe or fake browser given")
    title = "Installation de Ourdin"
    environment = dict(context.environment, LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
    script = Path(context.build["script"]).read_text(encoding="utf-8")
    download_page = re.search(r'^!define WEBVIEW2_DOWNLOAD "([^"]+)"', script, re.M).group(1)
    unreachable = "La page de téléchargement n'a pas pu être ouverte."

    def texts(*extra):
        try:
            return subprocess.run([context.wine, context.options.window_texts, title, *extra],
                                  env=context.environment, capture_output=True, text=True, timeout=60).stdout
        except subprocess.TimeoutExpired:
            return "(the pages did not answer within 60 s)"

    def up_to_the_runtime_question():
        wait_for(lambda: "Suivant >" in texts(), 90, "no welcome page")
        texts("next")
        wait_for(lambda: "Dossier d'installation" in texts(), 60, f"no folder page:\n{texts()}")
        texts("next")
        wait_for(lambda: "WebView2" in texts(), 90, f"the installation did not reach its end:\n{texts()}")
        return texts()

    # The prefix's https handler: a copy of the fake browser, which writes
    # what it was given beside itself.
    browser = context.scratch / "browser.exe"
    shutil.copy(context.options.fake_browser, browser)
    opened = Path(str(browser) + ".opened")

    def browsed():
        """(the program that started the browser, its arguments), one a run."""
        lines = opened.read_text(encoding="utf-8").splitlines() if opened.exists() else []
        return [(fields[0].lower(), fields[1:]) for fields in (line.split("\t") for line in lines)]

    handler = "HKEY_LOCAL_MACHINE\\Software\\Classes\\https\\shell\\open\\command"
    kept_handler = context.scratch / "https-handler.reg"
    subprocess.run([context.wine, "reg", "export", handler, context.prefix.windows_path(kept_handler), "/y"],
                   env=context.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    context.prefix.import_registry([f"[{handler}]",
                                    "@=" + reg_string(f'"{context.prefix.windows_path(browser)}" "%1"')])
    try:
        setup = subprocess.Popen([context.wine, context.build["setup"]], env=environment,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            pages = up_to_the_runtime_question()
            for english in ("Size:", "Files:", "Folders:"):
                check.assertNotIn(english, pages, f"an English line on the progress page:\n{pages}")
            texts("press", "6")
            wait_for(browsed, 30, lambda: f"the download page was not opened:\n{texts()}")
            time.sleep(1)
            check.assertEqual(browsed(), [("explorer.exe", [download_page])])
            check.assertNotIn(unreachable, texts())
        finally:
            end_programs(context, Path(context.build["setup"]).name)
            setup.wait(timeout=30)

        # The same pages again: nothing installed.
        context.reset()
        opened.unlink()
        no_browser = context.make_setup("Ourdin_nobrowser_x64-setup.exe", TEST_BROWSER_UNREACHABLE=1)
        setup = subprocess.Popen([context.wine, no_browser], env=environment,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            up_to_the_runtime_question()
            texts("press", "6")
            wait_for(lambda: unreachable in texts(), 30, lambda: f"no address given:\n{texts()}")
            check.assertIn(download_page, texts())
            time.sleep(2)
            check.assertEqual(browsed(), [], "a browser was opened all the same")
        finally:
            end_programs(context, no_browser.name)
            setup.wait(timeout=30)
    finally:
        subprocess.run([context.wine, "reg", "import", context.prefix.windows_path(kept_handler)],
                       env=context.environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


CASES = {name[len("case_"):]: function for name, function in globals().items() if name.startswith("case_")}


def run_case(options, case):
    """Runs `case` on a fresh Context in the throwaway Wine prefix; the exit
    status: 0 passed, 1 failed, SKIPPED when it cannot run here."""
    if not os.environ.get("DISPLAY"):
        print("needs an X display (DISPLAY is not set)")
        return 1
    if not os.environ.get("OURDIN_THROWAWAY_WINEPREFIX"):
        print("SKIPPED: installs into the Wine prefix: only in a throwaway prefix (scripts/test-windows.sh)")
        return SKIPPED
    context = Context(options)
    try:
        context.reset()
        case(context)
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIPPED
    except AssertionError as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        context.close()
    print("passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("case", choices=sorted(CASES))
    for option in ("wine", "build-json", "runtime", "lanceur", "identifier", "version", "app-url", "output"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--window-texts", help="window_texts.exe, which reads the pages' texts")
    parser.add_argument("--fake-browser", help="a program that records the address it is given")
    options = parser.parse_args()
    return run_case(options, lambda context: CASES[options.case](context))


if __name__ == "__main__":
    sys.exit(main())
