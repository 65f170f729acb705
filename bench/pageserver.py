"""The benchmark's page server: 127.0.0.1 only, one small page that reports its
first contentful paint back, every request told on standard output as one JSON
line with the wall-clock time at which it arrived.

It runs in a process of its own so that the benchmark's sampling loop can never
delay the time stamps (one interpreter lock would).

Run as: python3 pageserver.py; the first line printed is {"port": N}.
"""
import http.server
import json
import sys
import threading
import time
import urllib.parse

# No subresources, no favicon fetch, no caret or animation: after the paint the
# page asks nothing more of the engine, so what the idle window sees is the
# program's own cost.
PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Kestrune bench</title>
<link rel="icon" href="data:,">
<style>
body { margin: 0; font: 16px sans-serif; color: #1b2430; background: #f4f6f9; }
header { background: #2381de; color: #fff; padding: 18px 24px; font-size: 22px; }
main { padding: 24px; max-width: 720px; }
p { line-height: 1.5; }
</style></head>
<body>
<header>Kestrune bench</header>
<main>
<h1>Good morning</h1>
<p>This page stands for the service: a heading, some text and a coloured
banner, served from 127.0.0.1. It reports when it was first painted and then
asks nothing more of the browser.</p>
<p>Every figure of the benchmark is taken while this page sits still.</p>
</main>
<script>
(function () {
  var run = new URLSearchParams(location.search).get("run") || "";
  var fcp = null, loaded = false, sent = false;
  function report() {
    if (sent || fcp === null || !loaded) return;
    sent = true;
    var nav = performance.getEntriesByType("navigation")[0] || {};
    navigator.sendBeacon("/beacon?run=" + encodeURIComponent(run), JSON.stringify({
      timeOrigin: performance.timeOrigin,
      fcp: fcp,
      fetchStart: nav.fetchStart,
      requestStart: nav.requestStart,
      responseEnd: nav.responseEnd,
      domContentLoaded: nav.domContentLoadedEventEnd,
      loadEventEnd: nav.loadEventEnd,
      userAgent: navigator.userAgent
    }));
  }
  new PerformanceObserver(function (list) {
    list.getEntries().forEach(function (e) {
      if (e.name === "first-contentful-paint") { fcp = e.startTime; report(); }
    });
  }).observe({type: "paint", buffered: true});
  addEventListener("load", function () {
    // loadEventEnd is only filled in once the load handlers have returned.
    setTimeout(function () { loaded = true; report(); }, 0);
  });
})();
</script>
</body></html>
""".encode()

out_lock = threading.Lock()


def tell(record):
    with out_lock:
        sys.stdout.write(json.dumps(record) + "\n")
        sys.stdout.flush()


class Handler(http.server.BaseHTTPRequestHandler):
    def _record(self, body=None):
        arrived = time.time()
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        tell({"t": arrived, "method": self.command, "path": url.path,
              "run": query.get("run", [""])[0], "body": body})

    def do_GET(self):
        self._record()
        if urllib.parse.urlsplit(self.path).path == "/page":
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(PAGE)))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            self.wfile.write(PAGE)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            body = json.loads(raw.decode("utf-8", "replace")) if raw else None
        except ValueError:
            body = {"unparsed": raw.decode("utf-8", "replace")}
        self._record(body)
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    tell({"port": server.server_address[1]})
    server.serve_forever(poll_interval=0.5)


if __name__ == "__main__":
    main()
