"""The online application's stand-in for the benchmarks, and the launcher's
files over plain http for the programs that cannot load them embedded.

The stand-in speaks TLS 1.3 (HTTP/1.1, keep-alive) with a certificate of a
throwaway test authority made when the benchmark starts; the programs under
test are told to trust that certificate and nothing else. It serves:

  /app/version.json   the launcher's probe: 200, cross-origin readable (or,
                      as `probe_mode` on the server says, 503, or no answer
                      until release_hung())
  /app/               the application page (or, while `light_app_page` is
                      set on the server, a bare page): two parser-blocking scripts in
                      its head, a deferred one, text to paint, and a script
                      that reports the page's first contentful paint (with
                      which copy of the page painted: each one served carries
                      the time it was written) and registers the service worker
  /app/a.js b.js c.js the application's scripts (48, 96 and 160 KiB)
  /app/sw.js          a service worker that keeps the page and its scripts
                      and serves them first from its cache
  /app/loaded, /app/paint, /app/sw-ready, /app/sw-failed
                      the page's reports, noted with their arrival time

Every request is noted with the time it arrived (CLOCK_MONOTONIC) as
"GET /path"; the probe also with the time its answer was written.
"""
import base64
import os
import ssl
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


def make_certificate(folder, host="127.0.0.1"):
    """A throwaway authority and a server certificate it signs for `host`.
    Returns the paths of the server's certificate and key, and the base64
    SHA-256 hash of the server key's SubjectPublicKeyInfo (what Chromium's
    --ignore-certificate-errors-spki-list takes)."""
    os.makedirs(folder, exist_ok=True)

    def openssl(*args, input=None):
        return subprocess.run(["openssl", *args], cwd=folder, check=True, capture_output=True, input=input).stdout

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Ourdin benchmark throwaway authority",
            "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign")
    openssl("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", f"/CN={host}")
    san = f"IP:{host}" if host.replace(".", "").isdigit() else f"DNS:{host}"
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write(f"subjectAltName={san}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
    public = openssl("x509", "-in", "server.pem", "-pubkey", "-noout")
    der = openssl("pkey", "-pubin", "-outform", "der", input=public)
    digest = openssl("dgst", "-sha256", "-binary", input=der)
    return os.path.join(folder, "server.pem"), os.path.join(folder, "server.key"), base64.b64encode(digest).decode()


def _script(name, kib):
    # Real work for the engine to parse and run, not only bytes to carry.
    line = f"window.__{name} = (window.__{name} || 0) + " + "1 + " * 20 + "1;\n"
    return (line * (kib * 1024 // len(line) + 1)).encode()[: kib * 1024]


SCRIPTS = {"a.js": _script("a", 48), "b.js": _script("b", 96), "c.js": _script("c", 160)}

APP_PAGE = b"""<!DOCTYPE html><html lang="fr"><head><meta charset="UTF-8"><title>Ourdin</title>
<script src="a.js"></script><script src="b.js"></script><script src="c.js" defer></script>
</head><body><h1>Atelier</h1><p>Stand-in of the online application.</p>
<script>
(() => {
  const report = (path) => fetch(path, {cache: "no-store"}).catch(() => {});
  // With the paint, which copy of the page this is (the stand-in writes the
  // time into each one it serves) and whether a worker controls the page.
  const controlled = navigator.serviceWorker && navigator.serviceWorker.controller ? 1 : 0;
  const paint = (at, how) => report("/app/paint?at=" + at + "&how=" + how +
                                    "&written=WRITTEN&controlled=" + controlled);
  addEventListener("load", () => report("/app/loaded"));
  const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
  if (types.includes("paint")) {
    new PerformanceObserver((list, observer) => {
      for (const entry of list.getEntries()) {
        if (entry.name !== "first-contentful-paint") continue;
        observer.disconnect();
        paint(performance.timeOrigin + entry.startTime, "fcp");
      }
    }).observe({type: "paint", buffered: true});
  } else {
    requestAnimationFrame(() => setTimeout(() => paint(performance.timeOrigin + performance.now(), "frame"), 0));
  }
  if (!navigator.serviceWorker) { report("/app/sw-failed?why=none"); return; }
  navigator.serviceWorker.register("sw.js")
    .then(() => navigator.serviceWorker.ready)
    .then(() => report("/app/sw-ready"))
    .catch((e) => report("/app/sw-failed?why=" + encodeURIComponent(String(e))));
})();
</script>
</body></html>"""

# The application page of the loopback figures, whose memory figures stay
# comparable from run to run: text and a report once loaded, nothing more.
LIGHT_APP_PAGE = b"""<!DOCTYPE html><html lang="fr"><head><meta charset="UTF-8"><title>Ourdin</title></head>
<body><h1>Atelier</h1><p>Stand-in of the online application.</p>
<script>addEventListener("load", () => fetch("/app/loaded", {cache: "no-store"}));</script>
</body></html>"""

SERVICE_WORKER = b"""const SHELL = ["/app/", "/app/a.js", "/app/b.js", "/app/c.js"];
self.addEventListener("install", (event) => {
  event.waitUntil(caches.open("shell-1").then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || !SHELL.includes(url.pathname)) return;
  event.respondWith(caches.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request)));
});
"""


class QuietServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # How the probe is answered: "answer" (200), "refuse" (503: the launcher
    # turns offline) or "hang" (never: the launcher keeps waiting).
    probe_mode = "answer"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self._hung = threading.Event()

    def hold(self):
        """Holds a probe until release_hung() (or ten minutes)."""
        self._hung.wait(600)

    def release_hung(self):
        """Lets every held probe go (its connection is closed unanswered)."""
        hung, self._hung = self._hung, threading.Event()
        hung.set()

    def handle_error(self, request, client_address):
        # A program stopped mid-request hangs up; that is no fault of the stand-in.
        if not isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            super().handle_error(request, client_address)


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    events = None
    launcher_dir = None
    launcher_links = None  # a Link header for the launcher page, or None

    def setup(self):
        if isinstance(self.request, ssl.SSLSocket):
            # In the request's own thread: the handshake's flights are delayed
            # by the link, and must not hold up other connections.
            self.request.settimeout(30)
            self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", content_type="text/plain", extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        arrived = time.monotonic()
        url = urlsplit(self.path)
        path, query = url.path, parse_qs(url.query)
        self.events.add("GET " + path, arrived)
        no_store = [("Cache-Control", "no-store")]
        if path == "/app/version.json":
            self.events.add("probe", arrived)
            mode = getattr(self.server, "probe_mode", "answer")
            if mode == "hang":
                self.server.hold()
                self.close_connection = True
                return
            if mode == "refuse":
                self.answer(503, b"down", extra=no_store + [("Access-Control-Allow-Origin", "*")])
                return
            self.answer(200, b'{"version":"1.2.1"}', "application/json",
                        no_store + [("Access-Control-Allow-Origin", "*")])
            self.events.add("probe-answered", time.monotonic())
        elif path == "/app/":
            self.events.add("app", arrived)
            page = LIGHT_APP_PAGE if getattr(self.server, "light_app_page", False) else APP_PAGE
            page = page.replace(b"WRITTEN", f"{arrived:.6f}".encode())
            self.answer(200, page, "text/html; charset=utf-8", [("Cache-Control", "no-cache")])
        elif path.startswith("/app/") and path[5:] in SCRIPTS:
            self.answer(200, SCRIPTS[path[5:]], "text/javascript", [("Cache-Control", "max-age=3600")])
        elif path == "/app/sw.js":
            self.answer(200, SERVICE_WORKER, "text/javascript", [("Cache-Control", "no-cache")])
        elif path == "/app/paint":
            try:
                at = float(query["at"][0]) / 1000.0
            except (KeyError, ValueError, IndexError):
                at = None
            if at is not None:
                # The page's clock is the wall clock; the events' is monotonic.
                self.events.add("paint", at - (time.time() - time.monotonic()))
            try:
                written = float(query["written"][0])
                self.events.add(f"painted-copy {written} {query.get('controlled', ['0'])[0]}", arrived)
            except (KeyError, ValueError, IndexError):
                pass
            self.answer(204, extra=no_store)
        elif path in ("/app/loaded", "/app/sw-ready", "/app/sw-failed"):
            self.events.add(path[5:], arrived)
            if path == "/app/sw-failed":
                print("stand-in: the service worker failed: " + query.get("why", ["?"])[0], file=sys.stderr)
            self.answer(204, extra=no_store)
        elif path.startswith("/launcher/") and ".." not in path and self.launcher_dir:
            file = os.path.join(self.launcher_dir, path[len("/launcher/"):])
            if not os.path.isfile(file):
                self.answer(404)
                return
            kind = {"html": "text/html", "png": "image/png", "gif": "image/gif"}.get(file.rsplit(".", 1)[-1],
                                                                                    "application/octet-stream")
            links = [("Link", self.launcher_links)] if kind == "text/html" and self.launcher_links else []
            with open(file, "rb") as f:
                self.answer(200, f.read(), kind, links)
        else:
            self.answer(404)


def serve(port, events, certificate=None, key=None, launcher_dir=None, launcher_links=None):
    """Starts a server on 127.0.0.1:port in a thread of its own: TLS 1.3 when
    given a certificate, plain http otherwise. Returns it (shutdown() stops it)."""
    handler = type("Handler", (_Handler,), {"events": events, "launcher_dir": launcher_dir,
                                            "launcher_links": launcher_links})
    server = QuietServer(("127.0.0.1", port), handler)
    if certificate:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_3
        context.load_cert_chain(certificate, key)
        context.set_alpn_protocols(["http/1.1"])
        server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server
