"""A stand-in of the online application on 127.0.0.1, for the tests.

Routes are set per test with `route(path, ...)`; every request is logged
(`requests`, `paths()`, `wait_request(path)`). Defaults:
  /app/version.json  200, JSON, with CORS headers
  /app/              a small page of the application
  /report            POST: the body (JSON) is kept in `reports` (pages send
                     their observations here with fetch; CORS allowed)
A route's body may be bytes or a callable(request) -> bytes; a route with
`cut` sends only that many bytes of its body and then drops the connection
(a transfer that fails half-way).
"""

import json
import threading
import time
from dataclasses import dataclass, field
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

CORS = {"Access-Control-Allow-Origin": "*"}

APP_PAGE = b"""<!DOCTYPE html>
<html lang="fr"><head><meta charset="UTF-8"><title>Atelier</title></head>
<body style="background:#fff"><h1 id="app">Atelier Ourdin</h1></body></html>
"""


@dataclass
class Route:
    status: int = 200
    body: object = b""
    headers: dict = field(default_factory=dict)
    delay: float = 0.0
    cut: object = None


@dataclass
class Request:
    method: str
    path: str       # with the query
    headers: dict
    body: bytes
    time: float


class StandIn:
    def __init__(self, port):
        self.port = port
        self.origin = f"http://127.0.0.1:{port}"
        self.routes = {}
        self.requests = []
        self.reports = []
        self.lock = threading.Lock()
        self.route("/app/version.json", body=b'{"version":"1.0.0"}',
                   headers={**CORS, "Content-Type": "application/json"})
        self.route("/app/", body=APP_PAGE, headers={"Content-Type": "text/html; charset=utf-8"})

    def route(self, path, status=200, body=b"", headers=None, delay=0.0, cut=None):
        with self.lock:
            self.routes[path] = Route(status, body, dict(headers or {}), delay, cut)

    def start(self):
        standin = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def _handle(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(length) if length else b""
                request = Request(self.command, self.path, dict(self.headers.items()), body,
                                  time.monotonic())
                with standin.lock:
                    standin.requests.append(request)
                path = urlsplit(self.path).path
                if path == "/report":
                    self._report(request)
                    return
                with standin.lock:
                    route = standin.routes.get(path)
                if route is None:
                    route = Route(404, b"not found", {"Content-Type": "text/plain"})
                if route.delay:
                    time.sleep(route.delay)
                payload = route.body(request) if callable(route.body) else route.body
                if isinstance(payload, str):
                    payload = payload.encode()
                self.send_response(route.status)
                for name, value in route.headers.items():
                    self.send_header(name, value)
                self.send_header("Content-Length", str(len(payload)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                if self.command != "HEAD":
                    self.wfile.write(payload if route.cut is None else payload[:route.cut])
                if route.cut is not None:
                    self.wfile.flush()
                    self.close_connection = True

            def _report(self, request):
                if self.command == "POST":
                    try:
                        data = json.loads(request.body.decode("utf-8"))
                    except ValueError:
                        data = {"unparsed": request.body.decode("utf-8", "replace")}
                    with standin.lock:
                        standin.reports.append(data)
                self.send_response(204)
                for name, value in CORS.items():
                    self.send_header(name, value)
                self.send_header("Access-Control-Allow-Headers", "*")
                self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
                self.send_header("Content-Length", "0")
                self.end_headers()

            do_GET = do_POST = do_HEAD = do_OPTIONS = _handle

        ThreadingHTTPServer.allow_reuse_address = True
        self.server = ThreadingHTTPServer(("127.0.0.1", self.port), Handler)
        self.server.daemon_threads = True
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        if not hasattr(self, "server"):
            return
        self.server.shutdown()
        self.server.server_close()

    def paths(self):
        with self.lock:
            return [r.path for r in self.requests]

    def requests_for(self, path):
        with self.lock:
            return [r for r in self.requests if urlsplit(r.path).path == path]

    def wait_request(self, path, timeout=30.0, count=1):
        """Waits until `path` (without query) has been requested `count` times."""
        from harness import wait_for
        return wait_for(lambda: len(self.requests_for(path)) >= count and self.requests_for(path),
                        timeout, what=f"a request for {path}")

    def wait_report(self, predicate=lambda r: True, timeout=30.0):
        """Waits for a report from a page that satisfies `predicate` and returns it."""
        from harness import wait_for
        def find():
            with self.lock:
                return next((r for r in self.reports if predicate(r)), None)
        return wait_for(find, timeout, what="a report from the page")
