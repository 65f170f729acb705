#!/usr/bin/env python3
"""The sample service that scripts/run shows the client on and scripts/screenshot
photographs: a sign-in page and, behind it, pages that show what the client
does. Python's standard library alone; it listens on 127.0.0.1 only.

    sample/service.py [--port N] [--port-file FILE]

Without --port it takes a free port, which it writes to FILE (a line) once it
listens. Each request is logged on standard output as "METHOD PATH"; a page
reports its first contentful paint as "GET /painted?PATH". SIGTERM and SIGINT
end it quietly.
"""

import argparse
import http.server
import os
import secrets
import signal
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import document  # noqa: E402
import pages  # noqa: E402

COOKIE = "sample_session"
LARGE_SIZE = 16 * 1024 * 1024
LARGE_CHUNK = 64 * 1024
LARGE_PAUSE = 0.03  # between chunks: about 8 s in all, time to see and cancel it
MAX_BODY = 1024 * 1024

CSV = (b"quarter,orders,returns\r\nQ1,1204,31\r\nQ2,1318,27\r\nQ3,1467,35\r\nQ4,1590,22\r\n")
PDF = document.report_pdf()


class Sessions:
    """Who is signed in, by cookie, and each one's saved note; in memory, so a
    new run starts signed out."""

    def __init__(self):
        self._lock = threading.Lock()
        self._users = {}
        self._notes = {}

    def open(self, user):
        token = secrets.token_urlsafe(18)
        with self._lock:
            self._users[token] = user
        return token

    def user(self, token):
        with self._lock:
            return self._users.get(token)

    def close(self, token):
        with self._lock:
            self._users.pop(token, None)
            self._notes.pop(token, None)

    def note(self, token):
        with self._lock:
            return self._notes.get(token, "")

    def save_note(self, token, text):
        with self._lock:
            self._notes[token] = text


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "KestruneSample/1"
    sessions = Sessions()
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def log_request_line(self):
        with self.log_lock:
            print(self.command, self.path, flush=True)

    def port(self):
        return self.server.server_address[1]

    def token(self):
        for part in self.headers.get("Cookie", "").split(";"):
            name, _, value = part.strip().partition("=")
            if name == COOKIE:
                return value
        return None

    def send(self, status, body=b"", kind="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        if body or status == 200:
            self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def redirect(self, where, headers=()):
        self.send(303, headers=(("Location", where),) + tuple(headers))

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        self.log_request_line()
        url = urlsplit(self.path)
        path = url.path
        token = self.token()
        user = self.sessions.user(token) if token else None
        public = {
            "/painted": lambda: self.send(204),
            "/favicon.ico": lambda: self.send(204),
            "/login": lambda: self.send(200, pages.sign_in()),
            "/forgot": lambda: self.send(200, pages.forgot()),
            "/another-site": lambda: self.send(
                200, pages.another_site("http://127.0.0.1:%d/home" % self.port())),
        }
        if path in public:
            return public[path]()
        if path == "/":
            return self.redirect("/home" if user else "/login")
        if user is None:
            return self.redirect("/login")
        signed_in = {
            "/home": lambda: pages.home(user, "http://localhost:%d/another-site" % self.port()),
            "/notes": lambda: pages.notes(user, self.sessions.note(token)),
            "/popups": lambda: pages.popups(user),
            "/popup": lambda: pages.popup(user),
            "/downloads": lambda: pages.downloads(user),
            "/print": lambda: pages.printing(user),
            "/notifications": lambda: pages.notifications(user),
            "/spelling": lambda: pages.spelling(user),
        }
        if path in signed_in:
            return self.send(200, signed_in[path]())
        if path == "/signout":
            self.sessions.close(token)
            return self.redirect("/login", [("Set-Cookie", COOKIE + "=; Path=/; Max-Age=0")])
        if path == "/files/sample-report.csv":
            return self.send(200, CSV, "text/csv",
                             [("Content-Disposition", 'attachment; filename="sample-report.csv"')])
        if path == "/files/sample-report.pdf":
            # Shown in the viewer, unless the link asks for a download.
            disposition = "attachment" if "download" in parse_qs(url.query, True) else "inline"
            return self.send(200, PDF, "application/pdf",
                             [("Content-Disposition", disposition + '; filename="sample-report.pdf"')])
        if path == "/files/large.bin":
            return self.send_large()
        self.send(404, pages.not_found())

    def do_POST(self):
        self.log_request_line()
        length = int(self.headers.get("Content-Length") or 0)
        if length < 0 or length > MAX_BODY:
            return self.send(413)
        form = parse_qs(self.rfile.read(length).decode("utf-8", "replace"))
        path = urlsplit(self.path).path
        if path == "/login":
            user = (form.get("email") or [""])[0].strip() or "guest"
            token = self.sessions.open(user)
            return self.redirect("/home", [("Set-Cookie", "%s=%s; Path=/; HttpOnly; SameSite=Lax"
                                            % (COOKIE, token))])
        token = self.token()
        if path == "/notes" and token and self.sessions.user(token):
            self.sessions.save_note(token, (form.get("text") or [""])[0])
            return self.send(204)
        self.send(404, pages.not_found())

    def send_large(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(LARGE_SIZE))
        self.send_header("Content-Disposition", 'attachment; filename="sample-large.bin"')
        self.end_headers()
        chunk = bytes(LARGE_CHUNK)
        try:
            for _ in range(LARGE_SIZE // LARGE_CHUNK):
                self.wfile.write(chunk)
                time.sleep(LARGE_PAUSE)
        except (BrokenPipeError, ConnectionResetError):
            pass  # cancelled


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A page left while it loads closes its connection: nothing to report.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    p = argparse.ArgumentParser(description="Kestrune's sample service, on 127.0.0.1.")
    p.add_argument("--port", type=int, default=0, help="the port (default: a free one)")
    p.add_argument("--port-file", help="where to write the port once it listens")
    args = p.parse_args()

    def stop(*_):
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server = Server(("127.0.0.1", args.port), Handler)
    if args.port_file:
        # Whole or not at all, for a reader that waits for the file.
        partial = args.port_file + ".partial"
        with open(partial, "w") as f:
            f.write("%d\n" % server.server_address[1])
        os.replace(partial, args.port_file)
    try:
        server.serve_forever()
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
