"""The program as a screen reader reads it and as the keyboard alone drives
it, with the accessibility bus up (at-spi2-core) and read through AT-SPI
(atspi_reader.py): the launcher's heading and buttons and the offline state
spoken through its live region; the permission bar and the bar about a page
that has stopped answering announced as alerts with their text and named
buttons, reached with F6 whatever the page does, and answered with Tab and
Enter; access keys that never collide between the two bars; the close
question as an alert with its text and named buttons, answered with Escape,
Tab and Enter; the page's prompt as an alert whose message names its
focused entry.
"""

import json
import os
import subprocess
import time
import unittest

from harness import Session, wait_for

HTML = {"Content-Type": "text/html; charset=utf-8"}
HERE = os.path.dirname(os.path.abspath(__file__))
READER = os.path.join(HERE, "atspi_reader.py")

OFFLINE = "Impossible d'ouvrir Ourdin pour le moment."
NOTIFY_PROMPT = "127.0.0.1 souhaite afficher des notifications"
UNRESPONSIVE = "La page ne r\u00e9pond pas."
LEAVE = "Quitter Ourdin ? Les modifications que vous n'avez pas enregistr\u00e9es seront perdues."

# Enter on the focused button asks for notifications; "p" prompts; "b" keeps
# the page busy for a long while; leaving it asks first.
APP = """<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body><button id="ask" autofocus>Notifications</button>
<script>
const report = (data) => fetch("/report", {method: "POST", body: JSON.stringify(data)}).catch(() => {});
document.getElementById("ask").onclick = async () => report({permission: await Notification.requestPermission()});
addEventListener("keydown", (e) => {
  if (e.key === "p") report({prompt: prompt("Nom du patron :", "Robe")});
  if (e.key !== "b") return;
  const end = Date.now() + 40000;
  while (Date.now() < end) {}
  report({busy: "over"});
});
addEventListener("beforeunload", (e) => { e.preventDefault(); e.returnValue = ""; });
report({ready: true});
</script></body></html>
"""


class ScreenReader(unittest.TestCase):
    def start_accessibility(self, s):
        """The accessibility bus on the session's bus, and a listener on it."""
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                    env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        s.background.append(launcher)
        wait_for(lambda: subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
             "--method", "org.a11y.Bus.GetAddress"], env=s.env, capture_output=True).returncode == 0,
            15, what="the accessibility bus")
        self.log = os.path.join(s.root, "atspi.log")
        listener = subprocess.Popen(["/usr/bin/python3", READER, "listen", self.log], env=s.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        s.background.append(listener)
        self.assertEqual(listener.stdout.readline().strip(), "ready")

    def events(self):
        try:
            with open(self.log, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def wait_event(self, what, predicate, timeout=30):
        try:
            return wait_for(lambda: next((e for e in self.events() if predicate(e)), None), timeout, what=what)
        except AssertionError as error:
            seen = [e for e in self.events() if e.get("role") not in ("desktop frame", "application")]
            raise AssertionError(f"{error}; the last events: {json.dumps(seen[-25:], ensure_ascii=False)}") from None

    def read(self, s, program, web=True):
        out = subprocess.run(["/usr/bin/python3", READER, "read", str(program.pid)] + ([] if web else ["--no-web"]),
                             env=s.env, capture_output=True, text=True, timeout=60)
        self.assertEqual(out.returncode, 0, out.stderr)
        return json.loads(out.stdout)

    def alert(self, s, program, text):
        """The alert named `text` and its buttons as (name, access key, focused)."""
        objects = self.read(s, program, web=False)
        alerts = [o for o in objects if o["role"] == "alert" and o["name"] == text and "showing" in o["states"]]
        self.assertEqual(len(alerts), 1, [o for o in objects if o["role"] == "alert"])
        return sorted((o["name"], o["key"], "focused" in o["states"]) for o in objects
                      if o["role"] == "push button" and "showing" in o["states"]
                      and ["alert", text] in o["ancestors"])

    def close_question(self, s, program):
        """The texts and buttons of the alert on show other than the bars'."""
        objects = self.read(s, program, web=False)
        names = {o["name"] for o in objects if o["role"] == "alert" and "showing" in o["states"]}
        names -= {NOTIFY_PROMPT, UNRESPONSIVE}
        if len(names) != 1:
            return None
        alert = ["alert", names.pop()]
        inside = [o for o in objects if alert in o["ancestors"] and "showing" in o["states"]]
        return ([o["name"] for o in inside if o["role"] == "label"],
                sorted((o["name"], o["key"], "focused" in o["states"]) for o in inside if o["role"] == "push button"))

    def key(self, s, *keys):
        for key in keys:
            s.x("xdotool", "key", "--clearmodifiers", key)
            time.sleep(0.3)

    def test_launcher_and_bars_read_and_answered_without_a_mouse(self):
        with Session() as s:
            self.start_accessibility(s)
            s.start_notifications()
            # The answer comes late enough for the page to be read while waiting.
            s.standin.route("/app/version.json", status=503, body=b"", delay=6.0)
            s.standin.route("/app/", body=APP.encode(), headers=HTML)
            program = s.start(drop_env=("NO_AT_BRIDGE", "GTK_A11Y"))
            window = program.wait_window()
            s.x("xdotool", "windowactivate", "--sync", str(window))

            # The launcher while it waits: its heading, read from the page.
            def waiting_read():
                objects = self.read(s, program)
                return ("heading", "Ourdin") in {(o["role"], o["name"]) for o in objects} and objects
            objects = wait_for(waiting_read, 20, interval=0.5, what="the launcher's heading")
            # The offline state is spoken by the live region, and the focus
            # waits on "Réessayer".
            self.wait_event("the offline state spoken", lambda e: e.get("type", "").startswith(
                ("object:text-changed:insert", "object:children-changed:add"))
                and e.get("live") == "polite" and OFFLINE in e.get("text", ""))
            objects = self.read(s, program)
            buttons = [(o["name"], "focused" in o["states"]) for o in objects
                       if o["role"] == "push button" and "showing" in o["states"]]
            self.assertEqual(buttons, [("R\u00e9essayer", True), ("Ouvrir sans connexion", False)])

            # Tab, Enter: into the application without the probe.
            self.key(s, "Tab", "Return")
            s.standin.wait_report(lambda r: r.get("ready"))

            # The permission bar: announced as it shows, with its text and
            # three named buttons; F6 reaches it from the page.
            self.key(s, "Return")
            self.wait_event("the permission bar announced", lambda e: e.get("type", "") == "object:state-changed:showing"
                            and e.get("detail1") == 1 and e.get("role") == "alert" and e.get("name") == NOTIFY_PROMPT)
            permission = self.alert(s, program, NOTIFY_PROMPT)
            self.assertEqual(permission, [("Autoriser", "<Alt>a", False), ("Fermer", "", False),
                                          ("Refuser", "<Alt>r", False)])
            self.key(s, "F6")
            self.assertEqual([b[0] for b in self.alert(s, program, NOTIFY_PROMPT) if b[2]], ["Refuser"])
            self.key(s, "shift+F6")
            self.assertEqual([b[0] for b in self.alert(s, program, NOTIFY_PROMPT) if b[2]], [])
            self.key(s, "F6", "Return")
            self.assertEqual(s.standin.wait_report(lambda r: "permission" in r)["permission"], "denied")
            # The focus went back to the page's button: Enter asks again,
            # answered from the decision without a bar.
            s.standin.reports.clear()
            self.key(s, "Return")
            self.assertEqual(s.standin.wait_report(lambda r: "permission" in r)["permission"], "denied")

            # The page's prompt: an alert whose message names the entry the
            # focus is in, with named buttons.
            self.key(s, "p")

            def prompt_read():
                inside = [o for o in self.read(s, program, web=False)
                          if ["alert", "Question"] in o["ancestors"] and "showing" in o["states"]]
                return inside and (sorted((o["role"], o["name"], "focused" in o["states"]) for o in inside
                                          if o["role"] in ("label", "text")),
                                   sorted((o["name"], o["key"]) for o in inside if o["role"] == "push button"))
            fields, buttons = wait_for(prompt_read, 20, interval=0.5, what="the page's prompt")
            self.assertEqual(fields, [("label", "Nom du patron :", False), ("text", "Nom du patron :", True)])
            self.assertEqual(buttons, [("Annuler", "<Alt>a"), ("OK", "<Alt>o")])
            self.key(s, "Return")
            self.assertEqual(s.standin.wait_report(lambda r: "prompt" in r)["prompt"], "Robe")

            # The page stops answering: the bar is announced, the focus is
            # on "Attendre", and its keys are not the permission bar's.
            self.key(s, "b")
            moves = iter(range(10**6))

            def announced():
                s.x("xdotool", "mousemove", "--window", str(window), str(300 + next(moves) % 50), "300")
                return next((e for e in self.events() if e.get("type", "") == "object:state-changed:showing"
                             and e.get("detail1") == 1 and e.get("role") == "alert" and e.get("name") == UNRESPONSIVE), None)
            wait_for(announced, 25, interval=0.5, what="the bar about the silent page")
            unresponsive = self.alert(s, program, UNRESPONSIVE)
            self.assertEqual(unresponsive, [("Attendre", "<Alt>t", True), ("Recharger", "<Alt>e", False)])
            keys = [b[1] for b in permission + unresponsive if b[1]]
            self.assertEqual(len(keys), len(set(keys)), keys)
            # F6 leaves the bar for the page and comes back to it.
            self.key(s, "F6")
            self.assertEqual([b[0] for b in self.alert(s, program, UNRESPONSIVE) if b[2]], [])
            self.key(s, "F6")
            self.assertEqual([b[0] for b in self.alert(s, program, UNRESPONSIVE) if b[2]], ["Attendre"])
            self.key(s, "Tab")
            self.assertEqual([b[0] for b in self.alert(s, program, UNRESPONSIVE) if b[2]], ["Recharger"])
            self.key(s, "shift+Tab", "Return")
            self.wait_event("the bar gone", lambda e: e.get("type", "") == "object:state-changed:showing"
                            and e.get("detail1") == 0 and e.get("role") == "alert" and e.get("name") == UNRESPONSIVE)
            # Waited, not reloaded: the busy script ends and reports.
            s.standin.wait_report(lambda r: r.get("busy") == "over", timeout=60)
            self.assertEqual(len([r for r in s.standin.reports if r.get("ready")]), 0)

            # Closing: the page's question is an alert with its text and two
            # named buttons, "Rester" focused; Escape stays, Tab and Enter
            # leave.
            program.close(window)
            labels, buttons = wait_for(lambda: self.close_question(s, program), 20, what="the close question")
            self.assertIn(LEAVE, labels)
            self.assertEqual(buttons, [("Quitter", "<Alt>q", False), ("Rester", "<Alt>r", True)])
            self.key(s, "Escape")
            wait_for(lambda: self.close_question(s, program) is None, 10, what="the question to go")
            self.assertEqual(program.windows(), [window])
            program.close(window)
            wait_for(lambda: self.close_question(s, program), 20, what="the close question again")
            self.key(s, "Tab")
            self.assertEqual([b[0] for b in self.close_question(s, program)[1] if b[2]], ["Quitter"])
            self.key(s, "Return")
            self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
