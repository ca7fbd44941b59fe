"""Spell checking is on, in French and English (the dictionaries that the
test command installs), and a field's spellcheck="false" still wins: a
misspelt word typed into a textarea is underlined in red, French words
spelt right are not (English alone would mark them), and a field that
asks for no checking shows no mark."""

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
const fields = ["off", "french", "wrong"].map((id) => document.getElementById(id));
fields[0].focus();
const rects = {};
for (const f of fields) { const r = f.getBoundingClientRect(); rects[f.id] = [r.left, r.top, r.width, r.height]; }
fetch("/report", {method: "POST", body: JSON.stringify({ready: true, rects})});
</script></body></html>"""


def red_pixels(image, box):
    region = image.crop(box).convert("RGB")
    return sum(1 for r, g, b in region.getdata() if r > 170 and g < 110 and b < 110)


class Spelling(unittest.TestCase):
    def test_misspelt_words_are_underlined_in_the_users_languages(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            program = s.start()
            window = program.wait_window()
            rects = s.standin.wait_report(lambda r: r.get("ready"))["rects"]
            time.sleep(2)  # the dictionaries load once the first page is shown
            s.x("xdotool", "windowactivate", "--sync", str(window))
            wx, wy, _, _ = s.geometry(window)
            cases = [("off", "chaussurre vetment ", False),
                     ("french", "chaussure maison ", False),
                     ("wrong", "chaussurre vetment ", True)]
            for index, (field, text, marked) in enumerate(cases):
                with self.subTest(field=field):
                    if index:
                        s.x("xdotool", "key", "Tab")
                    s.x("xdotool", "type", "--delay", "40", text)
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


if __name__ == "__main__":
    unittest.main()
