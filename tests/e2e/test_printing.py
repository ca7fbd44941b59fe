"""Printing: a pattern printed through the window's GTK dialog to a PDF file
comes out at true scale, with the page's `@page` size and margins, and the
page's `beforeprint` layout is what prints.

The dialog is driven as a user would: the print key (or the page's own
`window.print()`), then "Imprimer dans un fichier" chosen with the arrow key
and Alt+I ("Imprimer"): the session is French, as the users' desktops are,
which is also where a decimal comma could break the true-scale style sheet.
GTK's file printer writes `sortie.pdf` ("output") in HOME. The PDF is measured with
poppler (pdfinfo, pdftoppm at 10 pixels to the millimetre, pdftotext)."""

import glob
import os
import signal
import subprocess
import time
import unittest

from PIL import Image

from harness import Session, wait_for

# A 100 mm test square, as pattern makers check before cutting fabric.
PAGE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"><style>
@page { size: A4; margin: 10mm }
body { margin: 0; font: 20px sans-serif; color: #999 }
#square { width: 100mm; height: 100mm; background: #000 }
</style></head><body><div id="square"></div><p id="marker">ECRAN</p><script>
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)});
const marker = document.getElementById("marker");
addEventListener("beforeprint", () => { marker.textContent = "IMPRESSION"; report({event: "beforeprint"}); });
addEventListener("afterprint", () => {
  report({event: "afterprint", marker: marker.textContent});
  marker.textContent = "ECRAN";
});
addEventListener("keydown", (event) => {
  if (event.key === "i") window.print();
  if (event.key === "t") setTimeout(() => window.print(), 1500);
});
report({ready: true});
</script></body></html>"""

PIXELS_PER_MM = 10


def measure_square(pdf):
    """(width, height, left, top) in mm of the black area on the first page
    (the text is grey, below the threshold)."""
    prefix = pdf + "-page"
    subprocess.run(["pdftoppm", "-r", str(int(25.4 * PIXELS_PER_MM)), "-gray", "-f", "1", "-l", "1", "-png",
                    pdf, prefix], check=True)
    image_path = glob.glob(prefix + "*.png")[0]
    with Image.open(image_path) as image:
        left, top, right, bottom = image.point(lambda v: 255 if v < 64 else 0).getbbox()
    return ((right - left) / PIXELS_PER_MM, (bottom - top) / PIXELS_PER_MM,
            left / PIXELS_PER_MM, top / PIXELS_PER_MM)

OUTPUT = "sortie.pdf"  # GTK's "output.pdf", in French


class Printing(unittest.TestCase):
    def events(self, s):
        with s.standin.lock:
            return [r["event"] for r in s.standin.reports if "event" in r]

    def open_dialog(self, s, program, window, key):
        s.x("xdotool", "windowactivate", "--sync", str(window))
        s.x("xdotool", "key", key)
        dialog = wait_for(lambda: [w for w in program.windows() if w != window], what="the print dialog")[0]
        self.assertEqual(s.title(dialog), "Imprimer")
        time.sleep(1)  # the dialog lists its printers
        return dialog

    def print_to_file(self, s, program, window, key):
        dialog = self.open_dialog(s, program, window, key)
        s.x("xdotool", "windowactivate", "--sync", str(dialog))
        s.x("xdotool", "key", "Down")  # "Imprimer dans un fichier", the only printer here
        time.sleep(0.5)
        # Nothing of the print reaches the page while the user chooses.
        self.assertEqual(self.events(s), [])
        s.x("xdotool", "key", "alt+i")
        wait_for(lambda: dialog not in program.windows(), what="the dialog to close")
        output = os.path.join(s.home, OUTPUT)
        report = s.standin.wait_report(lambda r: r.get("event") == "afterprint")
        wait_for(lambda: os.path.exists(output) and subprocess.run(
            ["pdfinfo", output], capture_output=True).returncode == 0, what="the PDF")
        self.assertEqual(self.events(s), ["beforeprint", "afterprint"])
        # Kept aside: the next print writes the same name.
        kept = os.path.join(s.root, f"printed-{key}.pdf")
        os.rename(output, kept)
        return kept, report

    def check_pdf(self, pdf):
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
        self.assertIn("595 x 842 pts", info)  # A4, from the page's @page rule
        width, height, left, top = measure_square(pdf)
        self.assertAlmostEqual(width, 100, delta=0.5, msg=f"the square printed {width} mm wide")
        self.assertAlmostEqual(height, 100, delta=0.5, msg=f"the square printed {height} mm high")
        # The page's margins, not GTK's default 6.35 mm.
        self.assertAlmostEqual(left, 10, delta=0.5)
        self.assertAlmostEqual(top, 10, delta=0.5)
        text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True, check=True).stdout
        self.assertIn("IMPRESSION", text)  # the beforeprint layout
        self.assertNotIn("ECRAN", text)

    def test_the_print_key_and_window_print_print_at_true_scale(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r.get("ready"))
            time.sleep(0.5)

            # A cancelled dialog leaves the page as it was.
            dialog = self.open_dialog(s, program, window, "ctrl+p")
            s.x("xdotool", "windowactivate", "--sync", str(dialog))
            s.x("xdotool", "key", "Escape")
            wait_for(lambda: dialog not in program.windows(), what="the dialog to close")
            time.sleep(1)
            self.assertEqual(self.events(s), [])
            self.assertFalse(os.path.exists(os.path.join(s.home, OUTPUT)))

            for key in ("ctrl+p", "i"):  # the window's key, then the page's window.print()
                with self.subTest(key=key):
                    with s.standin.lock:
                        s.standin.reports.clear()
                    pdf, report = self.print_to_file(s, program, window, key)
                    self.assertEqual(report["marker"], "IMPRESSION")
                    self.check_pdf(pdf)


    def test_one_dialog_at_a_time_and_it_goes_with_its_window(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html"})
            program = s.start()
            window = program.wait_window()
            s.standin.wait_report(lambda r: r.get("ready"))
            time.sleep(0.5)
            s.x("xdotool", "windowactivate", "--sync", str(window))
            # The page asks to print too while the user's dialog is up.
            s.x("xdotool", "key", "t", "ctrl+p")
            wait_for(lambda: [w for w in program.windows() if w != window], what="the print dialog")
            time.sleep(4)
            dialogs = [w for w in program.windows() if w != window]
            self.assertEqual(len(dialogs), 1, "more than one print dialog")
            # The end of the session while the dialog is up: nothing is
            # printed, the window closes and the program ends.
            program.process.send_signal(signal.SIGTERM)
            self.assertEqual(program.wait_exit(timeout=20), 0)
            self.assertEqual(self.events(s), [])

if __name__ == "__main__":
    unittest.main()
