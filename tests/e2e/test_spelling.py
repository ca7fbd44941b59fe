"""Spell checking is on in a French desktop, in French (the dictionary that
the test command installs), and a field's spellcheck="false" still wins: a
misspelt word typed into a textarea is underlined in red, French words
spelt right are not (English alone would mark them), and a field that asks
for no checking shows no mark. Text typed as soon as the page is there is
checked, and no key of it is lost, also when the dictionary takes long to
load; that load does not hold back the hand-over to the application."""

import os
import shutil
import threading
import time
import unittest

from PIL import Image

from harness import Session, wait_for

PAGE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"><style>
body { margin: 20px; background: #fff }
textarea { display: block; width: 500px; height: 60px; margin: 0 0 30px; font: 24px sans-serif;
           color: #000; background: #fff; border: 1px solid #888; outline: none; resize: none }
</style></head><body>
<textarea id="off" spellcheck="false"></textarea>
<textarea id="french"></textarea>
<textarea id="wrong"></textarea>
<script>
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)});
const fields = ["off", "french", "wrong"].map((id) => document.getElementById(id));
fields[0].focus();
const rects = {};
for (const f of fields) {
  const r = f.getBoundingClientRect(); rects[f.id] = [r.left, r.top, r.width, r.height];
  f.addEventListener("input", () => report({field: f.id, value: f.value}));
}
report({ready: true, rects});
</script></body></html>"""

MISSPELT = "chaussurre vetment "


def red_pixels(image, box):
    region = image.crop(box).convert("RGB")
    return sum(1 for r, g, b in region.getdata() if r > 170 and g < 110 and b < 110)


class HeldDictionary:
    """The user's own French dictionary (the engine looks in the user's
    folder first), whose word list is a pipe: a load of it lasts at least
    HOLD seconds, and until the stand-in has been asked for `path`, or 10 s.
    `reading` is set once the load began, `asked_while_reading` says
    whether `path` was asked for before the load ended."""

    HOLD = 1.5

    def __init__(self, session, path):
        folder = os.path.join(session.config_home, "enchant", "hunspell")
        os.makedirs(folder)
        shutil.copy("/usr/share/hunspell/fr.aff", os.path.join(folder, "fr_FR.aff"))
        self.file = os.path.join(folder, "fr_FR.dic")
        os.mkfifo(self.file)
        self.standin, self.path = session.standin, path
        self.reading = threading.Event()
        self.asked_while_reading = False
        self.stopped = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        deadline = time.monotonic() + 60
        while True:
            try:
                fd = os.open(self.file, os.O_WRONLY | os.O_NONBLOCK)  # only once it is being read
                break
            except OSError:
                if self.stopped.wait(0.02) or time.monotonic() > deadline:
                    return
        self.reading.set()
        began = time.monotonic()
        while not self.stopped.is_set() and time.monotonic() < began + 10:
            self.asked_while_reading = bool(self.standin.requests_for(self.path))
            if self.asked_while_reading and time.monotonic() > began + self.HOLD:
                break
            time.sleep(0.05)
        os.set_blocking(fd, True)
        with open("/usr/share/hunspell/fr.dic", "rb") as words, os.fdopen(fd, "wb") as out:
            shutil.copyfileobj(words, out)

    def stop(self):
        self.stopped.set()
        self.thread.join(30)


class Spelling(unittest.TestCase):
    def type_and_check(self, s, window, rects, cases):
        """Types each case's text into its field at once, then checks that all
        of it arrived and which fields show the red underline."""
        s.x("xdotool", "windowactivate", "--sync", str(window))
        wx, wy, _, _ = s.geometry(window)
        for field, text, _ in cases:
            x, y, w, h = rects[field]
            s.x("xdotool", "mousemove", str(int(wx + x + w / 2)), str(int(wy + y + h / 2)), "click", "1")
            s.x("xdotool", "type", "--delay", "15", text)
        for field, text, marked in cases:
            with self.subTest(field=field):
                s.standin.wait_report(lambda r: r.get("field") == field and r.get("value") == text, timeout=15)
                x, y, w, h = rects[field]
                box = (int(wx + x), int(wy + y), int(wx + x + w), int(wy + y + h))

                def count():
                    with Image.open(s.screenshot(f"{s.root}/{field}.png")) as image:
                        return red_pixels(image, box)
                if marked:
                    wait_for(lambda: count() > 10, timeout=10, what="the red underline")
                else:
                    time.sleep(1)
                    self.assertLessEqual(count(), 2, f"{field}: marked")

    def test_misspelt_words_are_underlined_in_the_users_languages(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            program = s.start(env={"EXPERIMENT_TIMING": os.environ.get("EXPERIMENT_TIMING", "")})
            window = program.wait_window()
            rects = s.standin.wait_report(lambda r: r.get("ready"))["rects"]
            self.type_and_check(s, window, rects, [("off", MISSPELT, False),
                                                   ("french", "chaussure maison ", False),
                                                   ("wrong", MISSPELT, True)])

    def test_a_slow_dictionary_holds_neither_the_hand_over_nor_a_key(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            dictionary = HeldDictionary(s, "/app/")
            try:
                program = s.start()
                window = program.wait_window()
                # Typed as soon as the page is there, while the dictionary
                # may still be loading.
                rects = s.standin.wait_report(lambda r: r.get("ready"))["rects"]
                self.type_and_check(s, window, rects, [("wrong", MISSPELT, True), ("french", "chaussure ", False)])
                self.assertTrue(dictionary.reading.is_set(), "the French dictionary was never loaded")
            finally:
                dictionary.stop()
            self.assertTrue(dictionary.asked_while_reading,
                            "the application's page was asked for only once the dictionary had loaded")

if __name__ == "__main__":
    unittest.main()
