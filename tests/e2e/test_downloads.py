"""Downloads in the real window: where exports land and what they never touch.

The stand-in's application page starts one download per step that the test
releases (the page polls /step), so that each file can be waited for before
the next one starts. Downloads land in the session's XDG Downloads folder,
which already holds files of the same names and a dangling link; without
one, in the home folder, beside the user's own files.
"""

import base64
import os
import subprocess
import sys
import unittest
from urllib.parse import parse_qs, urlsplit

from harness import Session, wait_for

SERVER_BYTES = bytes(range(256)) * 8
SKETCH_TEXT = "<svg xmlns='http://www.w3.org/2000/svg'><text>Croquis été</text></svg>"
MEASURES_BYTES = b"tour;cm\r\npoitrine;92\r\n\x00\xff\xfe"
FIRST_PATTERN = "gabarit premier"
SECOND_PATTERN = "gabarit second"
EXPORT_TEXT = "export sans nom"
RAW_BYTES = b"\x00\x01brut\xff" * 64
# 245 bytes: a valid file name, but not with the web view's partial suffix.
LONG_NAME = "L" * 241 + ".txt"
LONG_SAVED_AS = "L" * 233 + ".txt"
LONG_BYTES = b"nom long\n"
NOTICE_BYTES = b"notice\n"
# Another program saving "rapport.pdf" into Downloads at the same time, with
# numbered names and exclusive creation of its own: it claims a name every
# quarter of a second for a few seconds, writing its own bytes.
RIVAL = r"""
import os, sys, time
folder, count = sys.argv[1], 0
end = time.monotonic() + 4
while time.monotonic() < end:
    for n in range(1, 100):
        name = "rapport.pdf" if n == 1 else f"rapport ({n}).pdf"
        try:
            fd = os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        except FileExistsError:
            continue
        os.write(fd, b"autre programme %d\n" % count)
        os.close(fd)
        count += 1
        break
    time.sleep(0.25)
"""

PAGE = """<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body><h1 id="app">Atelier Ourdin</h1><script>
const token = String(Math.random());
const report = async (data) => {
  for (;;) {
    try { await fetch("/report", {method: "POST", body: JSON.stringify(data)}); return; }
    catch (e) { await new Promise((r) => setTimeout(r, 200)); }
  }
};
const frame = () => {
  const f = document.createElement("iframe");
  document.body.append(f);
  return f.contentDocument;
};
const save = (href, name, doc = document) => {
  const a = doc.createElement("a");
  a.href = href;
  if (name !== null) a.download = name;
  doc.body.append(a);
  a.click();
  a.remove();
};
const blob = (text) => URL.createObjectURL(new Blob([text], {type: "application/octet-stream"}));
const actions = {
  server: () => save("/fichiers/patron", null),
  raw: () => save("/fichiers/mesures-brutes.bin", null),
  long: () => save("/fichiers/long", null),
  notice: () => save("/fichiers/notice", null),
  sketch: () => save(blob(SKETCH_TEXT), "croquis.svg"),
  measures: () => save("data:text/csv;base64,MEASURES_BASE64", "mesures.csv"),
  unnamed: () => save(blob(EXPORT_TEXT), ""),
  // Two at once, each from a frame of its own: WebKit keeps only the last of
  // several downloads that one frame starts in quick succession.
  pair: () => {
    save(blob(FIRST_PATTERN), "gabarit.dxf", frame());
    save(blob(SECOND_PATTERN), "gabarit.dxf", frame());
  },
  server_pair: () => {
    save("/fichiers/patron?premier", null, frame());
    save("/fichiers/patron?second", null, frame());
  },
  rival_pair: () => {
    save("/fichiers/rapport?premier", null, frame());
    save("/fichiers/rapport?second", null, frame());
  },
  report: () => report({page: "app", token, href: location.href,
                        heading: document.getElementById("app")?.textContent}),
};
report({page: "app", token, started: true});
(async () => {
  let done = 0;
  for (;;) {
    try {
      const step = await (await fetch("/step?n=" + done)).text();
      if (step in actions) { actions[step](); done++; }
    } catch (e) { /* a download in progress may drop the page's requests; ask again */ }
    await new Promise((r) => setTimeout(r, 200));
  }
})();
</script></body></html>
"""


def page():
    text = PAGE
    for name, value in {
        "SKETCH_TEXT": repr(SKETCH_TEXT),
        "EXPORT_TEXT": repr(EXPORT_TEXT),
        "FIRST_PATTERN": repr(FIRST_PATTERN),
        "SECOND_PATTERN": repr(SECOND_PATTERN),
        "MEASURES_BASE64": base64.b64encode(MEASURES_BYTES).decode(),
    }.items():
        text = text.replace(name, value)
    return text.encode("utf-8")


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def serve_app(s):
    """Routes the application page and its files; returns the list the test
    appends the page's next steps to."""
    released = []

    def step(request):
        n = int(parse_qs(urlsplit(request.path).query).get("n", ["0"])[0])
        return released[n] if n < len(released) else "wait"

    s.standin.route("/app/", body=page(), headers={"Content-Type": "text/html; charset=utf-8"})
    s.standin.route("/step", body=step, headers={"Content-Type": "text/plain"})
    return released


class Downloads(unittest.TestCase):
    def test_without_a_downloads_folder_names_are_claimed_in_the_home_folder(self):
        """No Downloads folder: the web view proposes the home folder, where
        the user's own files are; an export neither replaces nor deletes
        one of them, and two exports of one name are both kept."""
        folders = {
            "no user-dirs.dirs": None,
            # The documented way of turning the folder off.
            "Downloads set to HOME": 'XDG_DOWNLOAD_DIR="$HOME"\n',
        }
        for case, user_dirs in folders.items():
            with self.subTest(case), Session() as s:
                config = os.path.join(s.config_home, "user-dirs.dirs")
                os.remove(config)
                os.rmdir(s.downloads)
                if user_dirs:
                    with open(config, "w") as f:
                        f.write(user_dirs)
                released = serve_app(s)
                s.standin.route("/fichiers/patron", delay=0.2, body=SERVER_BYTES,
                                headers={"Content-Type": "application/pdf",
                                         "Content-Disposition": 'attachment; filename="patron.pdf"'})
                mine = os.path.join(s.home, "mesures.csv")
                with open(mine, "wb") as f:
                    f.write(b"mes mesures\n")

                program = s.start()
                program.wait_window()
                s.standin.wait_report(lambda r: r.get("started"), timeout=60)
                rows = [
                    # (step, {file in HOME: content once it has landed})
                    ("measures", {"mesures (2).csv": MEASURES_BYTES}),
                    ("server", {"patron.pdf": SERVER_BYTES}),
                    ("server", {"patron (2).pdf": SERVER_BYTES}),
                ]
                for action, expected in rows:
                    released.append(action)
                    for name, content in expected.items():
                        path = os.path.join(s.home, name)
                        try:
                            wait_for(lambda: read(path) == content, 60, what=f"{name} after {action}")
                        except AssertionError as error:
                            raise AssertionError(f"{error}; HOME holds {sorted(os.listdir(s.home))}")
                self.assertEqual(read(mine), b"mes mesures\n")
                files = sorted(n for n in os.listdir(s.home) if not n.startswith("."))
                self.assertEqual(files, ["mesures (2).csv", "mesures.csv", "patron (2).pdf", "patron.pdf"])
                self.assertEqual(len(program.windows()), 1)

    def test_exports_land_under_free_names_and_nothing_is_lost(self):
        with Session() as s:
            released = serve_app(s)
            # The query, if any, is appended, to tell simultaneous downloads
            # apart; the delay keeps both in flight together.
            s.standin.route("/fichiers/patron", delay=0.5,
                            body=lambda request: SERVER_BYTES + urlsplit(request.path).query.encode(),
                            headers={"Content-Type": "application/pdf",
                                     "Content-Disposition": 'attachment; filename="patron.pdf"'})

            s.standin.route("/fichiers/rapport", delay=1.0,
                            body=lambda request: SERVER_BYTES + urlsplit(request.path).query.encode(),
                            headers={"Content-Type": "application/pdf",
                                     "Content-Disposition": 'attachment; filename="rapport.pdf"'})
            s.standin.route("/fichiers/mesures-brutes.bin", body=RAW_BYTES,
                            headers={"Content-Type": "application/octet-stream"})
            for path, name, content in [("/fichiers/long", LONG_NAME, LONG_BYTES),
                                        ("/fichiers/notice", "notice.txt", NOTICE_BYTES)]:
                s.standin.route(path, body=content,
                                headers={"Content-Type": "application/octet-stream",
                                         "Content-Disposition": f'attachment; filename="{name}"'})
            # Already there: two files of names the page will use, and a link
            # that leads out of the folder to nothing.
            # The partial file of a download the user stopped, or a file of
            # their own: the web view would move it aside.
            before = {"patron.pdf": b"ancien patron\n", "gabarit.dxf": b"ancien gabarit\n",
                      "notice.txt.wkdownload": b"interrompu\n"}
            for name, content in before.items():
                with open(os.path.join(s.downloads, name), "wb") as f:
                    f.write(content)
            outside = os.path.join(s.root, "hors-du-dossier.svg")
            os.symlink(outside, os.path.join(s.downloads, "croquis.svg"))

            program = s.start()
            program.wait_window()
            started = s.standin.wait_report(lambda r: r.get("started"), timeout=60)

            def settled(predicate, what):
                try:
                    wait_for(predicate, 60, what=what)
                except AssertionError as error:
                    raise AssertionError(f"{error}; Downloads holds {sorted(os.listdir(s.downloads))}")

            def download(action, expected):
                released.append(action)
                for name, content in expected.items():
                    path = os.path.join(s.downloads, name)
                    settled(lambda: read(path) == content, f"{name} after {action}")

            download("server", {"patron (2).pdf": SERVER_BYTES})
            download("server", {"patron (3).pdf": SERVER_BYTES})
            download("sketch", {"croquis (2).svg": SKETCH_TEXT.encode("utf-8")})
            download("measures", {"mesures.csv": MEASURES_BYTES})
            download("unnamed", {"Ourdin-export": EXPORT_TEXT.encode("utf-8")})
            # A file the web view cannot show, sent without Content-Disposition.
            download("raw", {"mesures-brutes.bin": RAW_BYTES})
            download("long", {LONG_SAVED_AS: LONG_BYTES})
            download("notice", {"notice (2).txt": NOTICE_BYTES})
            # Two at once under one name: both arrive, under two free names.
            def both(action, names, contents):
                released.append(action)
                paths = [os.path.join(s.downloads, name) for name in names]
                settled(lambda: sorted(read(p) or b"" for p in paths) == sorted(contents),
                        f"both downloads of {action}")

            both("pair", ["gabarit (2).dxf", "gabarit (3).dxf"],
                 [FIRST_PATTERN.encode(), SECOND_PATTERN.encode()])
            both("server_pair", ["patron (4).pdf", "patron (5).pdf"],
                 [SERVER_BYTES + b"premier", SERVER_BYTES + b"second"])

            # Two exports of one name while another program creates that
            # name and the next ones: each file is one writer's, whole.
            rival = subprocess.Popen([sys.executable, "-c", RIVAL, s.downloads])
            released.append("rival_pair")
            exports = [SERVER_BYTES + b"premier", SERVER_BYTES + b"second"]

            def rapports():
                return {n: read(os.path.join(s.downloads, n)) for n in os.listdir(s.downloads)
                        if n.startswith("rapport")}

            settled(lambda: sorted(c for c in rapports().values() if c in exports) == exports,
                    "both exports beside the other program's files")
            self.assertEqual(rival.wait(timeout=30), 0)
            theirs = sorted(c for c in rapports().values() if c not in exports)
            self.assertEqual(theirs, sorted(b"autre programme %d\n" % n for n in range(len(theirs))),
                             f"Downloads holds {rapports()}")
            self.assertTrue(theirs, "the other program saved nothing")
            self.assertTrue(all(n.endswith(".pdf") for n in rapports()), rapports())

            released.append("report")
            final = s.standin.wait_report(lambda r: r.get("heading"), timeout=60)
            self.assertEqual(final["token"], started["token"], "the page was reloaded or replaced")
            self.assertEqual(final["href"], s.standin.origin + "/app/")
            self.assertEqual(final["heading"], "Atelier Ourdin")
            self.assertEqual(len(s.standin.requests_for("/app/")), 1)

            for name, content in before.items():
                self.assertEqual(read(os.path.join(s.downloads, name)), content, name)
            self.assertTrue(os.path.islink(os.path.join(s.downloads, "croquis.svg")))
            self.assertFalse(os.path.lexists(outside))
            self.assertEqual(sorted(n for n in os.listdir(s.downloads) if not n.startswith("rapport")), sorted([
                "patron.pdf", "patron (2).pdf", "patron (3).pdf", "patron (4).pdf", "patron (5).pdf",
                "croquis.svg", "croquis (2).svg", "mesures.csv", "Ourdin-export", "mesures-brutes.bin",
                LONG_SAVED_AS, "notice.txt.wkdownload", "notice (2).txt",
                "gabarit.dxf", "gabarit (2).dxf", "gabarit (3).dxf"]))
            self.assertEqual(len(program.windows()), 1)


if __name__ == "__main__":
    unittest.main()
