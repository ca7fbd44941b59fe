"""The embedded files answer their own pages only: the online application's
page (another origin) cannot read them, show them or frame them, by any kind
of request, while the launcher page still loads with its images. The
launcher's probe comes from the origin the README gives the operators, with
the product after the engine's user agent.
"""

import os
import re
import time
import unittest
from pathlib import Path

from harness import Session

HTML = {"Content-Type": "text/html; charset=utf-8"}


def readme_origin(platform):
    """The Origin the README tells the online application's operators that
    `platform` sends."""
    readme = (Path(__file__).resolve().parents[2] / "README.md").read_text(encoding="utf-8")
    found = re.findall(r"^\| *" + platform + r" *\| *`([^`]+)` *\|", readme, re.M)
    assert len(found) == 1, f"the README names no single Origin for {platform}"
    return found[0]

# Each attempt reports what it got; a frame of the launcher would run the
# launcher again, which asks for version.json once more.
PAGE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"><title>Atelier</title></head><body>
<script>
const results = {};
const attempt = (name, run) => run().then((v) => { results[name] = v; }, (e) => { results[name] = "refused"; });
const sync = () => new Promise((resolve) => {
  const x = new XMLHttpRequest();
  x.open("GET", "cadre://localhost/logo.png", false);
  x.send();
  resolve(x.status === 200 ? "read " + x.responseText.length : "status " + x.status);
});
const async = () => new Promise((resolve, reject) => {
  const x = new XMLHttpRequest();
  x.open("GET", "cadre://localhost/logo.png");
  x.onload = () => resolve("read " + x.responseText.length);
  x.onerror = reject;
  x.send();
});
const image = () => new Promise((resolve, reject) => {
  const i = new Image();
  i.onload = () => resolve("shown " + i.naturalWidth);
  i.onerror = reject;
  i.src = "cadre://localhost/logo.png";
});
const frame = document.createElement("iframe");
frame.src = "cadre://localhost/index.html";
document.body.append(frame);
Promise.all([
  attempt("sync", () => { try { return sync(); } catch (e) { return Promise.reject(e); } }),
  attempt("async", async),
  attempt("fetch", () => fetch("cadre://localhost/logo.png").then((r) => r.arrayBuffer()).then((b) => "read " + b.byteLength)),
  attempt("image", image),
]).then(() => fetch("/report", {method: "POST", body: JSON.stringify(results)}));
</script></body></html>"""


class EmbeddedOrigin(unittest.TestCase):
    def test_another_origins_page_cannot_read_the_embedded_files(self):
        with Session() as s:
            s.standin.route("/app/", body=PAGE, headers=HTML)
            program = s.start()
            program.wait_window()
            # The launcher was served, ran, and handed over.
            probe = s.standin.wait_request("/app/version.json")[0]
            s.standin.wait_request("/app/")
            # What the operators are told the launcher's probe carries: the
            # embedded origin, and the engine's user agent (every engine
            # token kept) followed by the product.
            headers = {name.lower(): value for name, value in probe.headers.items()}
            self.assertEqual(headers.get("origin"), readme_origin("Linux"))
            agent = headers.get("user-agent", "")
            self.assertRegex(agent, r"^Mozilla/5\.0 \(.*AppleWebKit/[0-9.]+ .* Ourdin/" +
                             re.escape(os.environ["OURDIN_VERSION"]) + "$")
            results = s.standin.wait_report(lambda r: "sync" in r, timeout=60)
            self.assertEqual(results, {"sync": "refused", "async": "refused", "fetch": "refused",
                                       "image": "refused"})
            # Time for a framed launcher to ask for version.json.
            time.sleep(2.0)
            self.assertEqual(len(s.standin.requests_for("/app/version.json")), 1)
            self.assertEqual(len(s.standin.requests_for("/app/")), 1)
            self.assertEqual(len(program.windows()), 1)


if __name__ == "__main__":
    unittest.main()
