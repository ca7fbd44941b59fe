"""Bridge messages built to hurt: nesting 100,000 arrays deep, from the local
page (whose calls are granted, so their arguments are read) and from a remote
page (refused, before or after the key). The program answers each with an
error and stays up.
"""

import unittest

from harness import Session

TOO_DEEP = "malformed message: nested more than 100 levels deep"

# Sends its messages by hand, as a hostile page would, and reports the
# answers the relay hands back.
REMOTE = b"""<!DOCTYPE html><html><head><meta charset="UTF-8"></head><body><script>
const DEEP = "[".repeat(100000) + "]".repeat(100000);
const raw = (id, text) => new Promise((done) => {
  window.addEventListener("__cadre_reply", (event) => {
    const answer = JSON.parse(event.detail);
    if (answer.id === id) done(answer);
  });
  window.dispatchEvent(new CustomEvent("__cadre_call", {detail: id + "\\n" + text}));
});
(async () => {
  const r = {page: "remote"};
  r.keyFirst = await raw(1000001, '{"key":"plugin:app|name","args":{"a":' + DEEP + '}}');
  r.keyLast = await raw(1000002, '{"args":{"a":' + DEEP + '},"key":"plugin:app|name"}');
  try { await window.__cadre_ipc("plugin:app|version"); r.after = "answered"; }
  catch (e) { r.after = e.message; }
  fetch("/report", {method: "POST", body: JSON.stringify(r)});
})();
</script></body></html>
"""


class HostileBridgeMessages(unittest.TestCase):
    def test_deep_messages_get_an_error_and_the_program_stays(self):
        with Session() as session:
            session.standin.route("/app/bridge.html", body=REMOTE,
                                  headers={"Content-Type": "text/html; charset=utf-8"})
            program = session.start()
            window = program.wait_window()

            local = session.standin.wait_report(lambda r: r.get("page") == "local", timeout=60)
            self.assertEqual(local["deep"]["error"], TOO_DEEP)
            self.assertFalse(local["deep"]["ok"])
            self.assertEqual(local["deepPayload"]["error"], TOO_DEEP)
            self.assertEqual(local["afterMalformed"], {"ok": True, "value": "Ourdin"})

            remote = session.standin.wait_report(lambda r: r.get("page") == "remote", timeout=60)
            self.assertEqual(remote["keyFirst"]["error"], "Command plugin:app|name not allowed by ACL")
            self.assertEqual(remote["keyLast"]["error"], TOO_DEEP)
            self.assertEqual(remote["after"], "Command plugin:app|version not allowed by ACL")

            self.assertIsNone(program.process.poll())
            program.close(window)
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
