"""Desktop notices of ended downloads, through a notification service on the
session's private bus (notification_service.py): one per finished download
with an action that shows the file, one per failed download, and a burst
grouped into one; a download refused before it starts is told as failed.
(Without a service, the other download tests show that downloads go on as
before.)

The application page starts the downloads the test releases (it polls
/step), so that each can be waited for before the next.
"""

import os
import time
import unittest
from urllib.parse import parse_qs, urlsplit

from harness import Session, wait_for

PAGE = b"""<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body><script>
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
  one: () => save(blob("patron"), "patron & fils.pdf"),
  broken: () => save("/fichiers/coupe", null),
  // Three at once, each from a frame of its own: WebKit keeps only the last
  // of several downloads that one frame starts in quick succession.
  burst: () => ["a.svg", "b.svg", "c.svg"].forEach((n) => save(blob(n), n, frame())),
};
(async () => {
  let done = 0;
  for (;;) {
    try {
      const step = await (await fetch("/step?n=" + done)).text();
      if (step in actions) { actions[step](); done++; }
    } catch (e) { /* ask again */ }
    await new Promise((r) => setTimeout(r, 200));
  }
})();
</script></body></html>
"""

FINISHED = "T\u00e9l\u00e9chargement termin\u00e9"
FAILED = "\u00c9chec du t\u00e9l\u00e9chargement"


def serve_page(s):
    released = []

    def step(request):
        n = int(parse_qs(urlsplit(request.path).query).get("n", ["0"])[0])
        return released[n] if n < len(released) else "wait"

    s.standin.route("/app/", body=PAGE, headers={"Content-Type": "text/html; charset=utf-8"})
    s.standin.route("/step", body=step, headers={"Content-Type": "text/plain"})
    # Headers, a first part of the file, then the connection drops.
    s.standin.route("/fichiers/coupe", body=b"x" * 100000, cut=1000,
                    headers={"Content-Type": "application/octet-stream",
                             "Content-Disposition": 'attachment; filename="coupe.bin"'})
    return released


class DownloadNotices(unittest.TestCase):
    def test_finished_failed_and_grouped(self):
        with Session() as s:
            s.start_notifications()
            released = serve_page(s)
            program = s.start()
            window = program.wait_window()
            s.standin.wait_request("/step")

            released.append("one")
            saved = os.path.join(s.downloads, "patron & fils.pdf")
            wait_for(lambda: s.notifications(), 30, what="the notice of the finished download")
            self.assertTrue(os.path.exists(saved))
            done = s.notifications()
            self.assertEqual(len(done), 1, done)
            self.assertEqual(done[0]["summary"], FINISHED)
            # The service reads markup in the body: the name is escaped.
            self.assertEqual(done[0]["body"], "patron &amp; fils.pdf")
            self.assertIn("show", done[0]["actions"][0::2])
            self.assertEqual(done[0]["hints"].get("category"), "transfer.complete")

            # Its action shows the file in its folder: no file manager on
            # this bus, so the folder goes to the desktop's opener.
            s.invoke_notification(done[0]["id"], "show")
            folder_uri = "file://" + s.downloads
            wait_for(lambda: [folder_uri] in s.opened(), 10, what="the folder opened by the action")

            time.sleep(1.2)  # past the grouping interval
            released.append("broken")
            wait_for(lambda: len(s.notifications()) == 2, 30, what="the notice of the failed download")
            failed = s.notifications()[1]
            self.assertEqual(failed["summary"], FAILED)
            self.assertEqual(failed["body"], "coupe.bin")
            self.assertNotIn("show", failed["actions"])
            self.assertEqual(failed["hints"].get("category"), "transfer.error")

            time.sleep(1.2)
            released.append("burst")
            for name in ("a.svg", "b.svg", "c.svg"):
                wait_for(lambda: os.path.exists(os.path.join(s.downloads, name)), 30, what=name)
            # The first at once; those within a second after it, together.
            wait_for(lambda: len(s.notifications()) >= 4, 10, what="the grouped notice")
            time.sleep(1.5)
            burst = s.notifications()[2:]
            self.assertEqual(len(burst), 2, burst)
            self.assertEqual(burst[0]["summary"], FINISHED)
            self.assertEqual(burst[1]["summary"], "2 t\u00e9l\u00e9chargements termin\u00e9s")
            self.assertEqual(sorted([burst[0]["body"]] + burst[1]["body"].split(", ")), ["a.svg", "b.svg", "c.svg"])

            program.close(window)
            self.assertEqual(program.wait_exit(), 0)

    def test_a_download_refused_before_it_starts_is_told_as_failed(self):
        with Session() as s:
            # "Downloads" names a file of the user's: no name can be claimed
            # in it, and the export is refused rather than written elsewhere.
            mine = os.path.join(s.home, "fichier")
            with open(mine, "wb") as f:
                f.write(b"le mien\n")
            with open(os.path.join(s.config_home, "user-dirs.dirs"), "w") as f:
                f.write('XDG_DOWNLOAD_DIR="$HOME/fichier"\n')
            s.start_notifications()
            released = serve_page(s)
            program = s.start()
            window = program.wait_window()
            s.standin.wait_request("/step")

            released.append("one")
            wait_for(lambda: s.notifications(), 30, what="the notice of the refused download")
            refused = s.notifications()
            self.assertEqual([(n["summary"], n["body"]) for n in refused], [(FAILED, "patron &amp; fils.pdf")])
            self.assertNotIn("show", refused[0]["actions"])
            with open(mine, "rb") as f:
                self.assertEqual(f.read(), b"le mien\n")
            self.assertEqual(program.windows(), [window])
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
