"""Jupyter Notebook from Debian's packages, on 127.0.0.1, as the service a
person works in: its own configuration, runtime and notebook folders in the
benchmark's temporary folder, and a custom.js (the notebook's own
extension point) that tells the benchmark's page server what the page has
done: shown the notebook with its kernel ready, run a cell, saved. Anyone
who reaches the server can run code as the benchmark's user, so it takes a
token, passed in its environment rather than on its command line. The
programs get it in their start URL, which Chromium's and the floor's command
lines show for the length of a run."""
import datetime
import json
import random
import secrets
import subprocess
import time
import urllib.request

from .common import IS_ROOT, log

# Every page of the notebook loads custom/custom.js. The marks carry the page's
# own clock, as the page benchmark's beacon does.
CUSTOM_JS = r"""
define(['base/js/namespace', 'base/js/events'], function (Jupyter, events) {
  var run = new URLSearchParams(location.search).get('run') || '';
  var page = decodeURIComponent(location.pathname.split('/').pop());
  function mark(what, extra) {
    var body = {what: what, page: page, t: performance.timeOrigin + performance.now()};
    for (var k in extra || {}) body[k] = extra[k];
    navigator.sendBeacon('%(beacon)s?run=' + encodeURIComponent(run), JSON.stringify(body));
  }
  // Where the time to the first useful screen went, by the page's clock.
  var parts = {};
  function now() { return performance.timeOrigin + performance.now(); }
  events.on('kernel_ready.Kernel', function () { parts.kernel = parts.kernel || now(); });
  // Useful once the notebook is loaded, its toolbar laid out and its kernel
  // has answered; two frames later it is on screen.
  var poll = setInterval(function () {
    var nb = Jupyter.notebook, bar = document.getElementById('maintoolbar');
    // Loaded before this file may have been: seen by the poll, to 20 ms.
    if (nb && nb._fully_loaded && !parts.notebook) parts.notebook = now();
    if (!nb || !nb._fully_loaded || !nb.kernel || !nb.kernel.info_reply ||
        nb.kernel.info_reply.status !== 'ok' || !bar || !bar.offsetHeight) return;
    clearInterval(poll);
    var nav = performance.getEntriesByType('navigation')[0] || {};
    var o = performance.timeOrigin, res = performance.getEntriesByType('resource');
    parts.navigation = o;
    parts.response = o + nav.responseEnd;
    parts.dom = o + nav.domContentLoadedEventEnd;
    parts.resources = res.length;
    parts.lastResource = o + Math.max.apply(null, res.map(function (r) { return r.responseEnd; }).concat([0]));
    requestAnimationFrame(function () { requestAnimationFrame(function () { mark('ready', {parts: parts}); }); });
  }, 20);
  events.on('finished_execute.CodeCell', function (e, data) {
    mark('executed', {text: data.cell.get_text(), outputs: data.cell.output_area.outputs.length});
  });
  events.on('notebook_saved.Notebook', function () { mark('saved'); });
});
"""

EMPTY_NOTEBOOK = {
    "cells": [{"cell_type": "code", "execution_count": None, "id": "first", "metadata": {},
               "outputs": [],
               "source": []}],
    "metadata": {"kernelspec": {"display_name": "Python 3", "language": "python",
                                "name": "python3"},
                 "language_info": {"name": "python"}},
    "nbformat": 4, "nbformat_minor": 5,
}


class Jupyter:
    """One notebook server for the whole benchmark, stopped by pid."""

    def __init__(self, tmp, env, beacon):
        self.root = tmp / "jupyter"
        self.notebooks = self.root / "notebooks"
        self.runtime = self.root / "runtime"
        config = self.root / "config"
        for d in (self.notebooks, self.runtime, config / "custom"):
            d.mkdir(parents=True)
        (config / "custom" / "custom.js").write_text(CUSTOM_JS % {"beacon": beacon})
        self.env = dict(env, JUPYTER_CONFIG_DIR=str(config), JUPYTER_RUNTIME_DIR=str(self.runtime),
                        JUPYTER_DATA_DIR=str(self.root / "data"),
                        IPYTHONDIR=str(self.root / "ipython"))
        self.token = secrets.token_hex(24)
        self.env["JUPYTER_TOKEN"] = self.token
        self.env.pop("DISPLAY", None)
        self.proc = None
        self.port = None
        self.classic = None

    def start(self, timeout=60):
        # The server takes the first free port from a random one on (it says
        # which in its runtime file), so no port is probed and let go first.
        first = random.randrange(20000, 40000)
        self.log = open(self.root / "server.log", "ab")
        self.proc = subprocess.Popen(
            ["jupyter-notebook", "--no-browser", "--ip=127.0.0.1", f"--port={first}",
             "--port-retries=200", f"--notebook-dir={self.notebooks}",
             "--NotebookApp.open_browser=False"] + (["--allow-root"] if IS_ROOT else []),
            env=self.env, stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL,
            cwd=self.notebooks)
        # The classic notebook (6) writes nbserver-PID.json; Notebook 7, a
        # JupyterLab front end on Jupyter Server, jpserver-PID.json.
        classic = self.runtime / f"nbserver-{self.proc.pid}.json"
        server = self.runtime / f"jpserver-{self.proc.pid}.json"
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline and self.proc.poll() is None:
            for info in (classic, server):
                if not self.port and info.exists():
                    try:
                        self.port = json.loads(info.read_text())["port"]
                        self.classic = info is classic
                    except (ValueError, KeyError):
                        pass
                if self.port and self._answers():
                    self._warm_kernel()
                    return
            time.sleep(0.1)
        tail = (self.root / "server.log").read_bytes()[-1500:].decode(errors="replace")
        raise SystemExit(f"bench: Jupyter Notebook did not come up\n{tail}")

    # A kernel's first start on a fresh system fills its caches for a minute
    # or more (seen on Debian 13): once here, not in the first run.
    WARM_KERNEL = ("from jupyter_client.manager import start_new_kernel\n"
                   "km, kc = start_new_kernel(kernel_name='python3', startup_timeout=300)\n"
                   "kc.stop_channels()\n"
                   "km.shutdown_kernel(now=True)\n")

    def _warm_kernel(self):
        try:
            # The system's Python, whose jupyter_client the server runs on.
            subprocess.run(["/usr/bin/python3", "-c", self.WARM_KERNEL], env=self.env, cwd=self.root,
                           stdout=self.log, stderr=self.log, stdin=subprocess.DEVNULL,
                           timeout=330, check=True)
        except (subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
            log(f"note: the first kernel did not start: {e}")

    def _api(self, method, path, body=None):
        req = urllib.request.Request(f"http://127.0.0.1:{self.port}{path}", method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Authorization": f"token {self.token}",
                                              "Content-Type": "application/json"})
        with urllib.request.urlopen(req, timeout=10) as r:
            body = r.read()
        return json.loads(body) if body else None

    def _answers(self):
        try:
            self._api("GET", "/api/status")
            return True
        except OSError:
            return False

    def kernel(self, path):
        """The kernel of the notebook at path, as the server sees it, or None."""
        for s in self._api("GET", "/api/sessions") or []:
            if s.get("path") == path:
                return s.get("kernel")
        return None

    def saved_since(self, path, since):
        """The notebook's content if it was saved at or after since (seconds
        since the epoch), else None; also None while the server cannot answer,
        as it may not in the middle of a save."""
        try:
            model = self._api("GET", f"/api/contents/{path}?type=notebook&content=0")
            modified = datetime.datetime.fromisoformat(
                model["last_modified"].replace("Z", "+00:00")).timestamp()
            if modified < since:
                return None
            return self._api("GET", f"/api/contents/{path}?type=notebook&content=1")["content"]
        except OSError:
            return None

    def make_notebooks(self, folder, pages):
        """A folder of empty notebooks page1.ipynb … for one run."""
        d = self.notebooks / folder
        d.mkdir()
        for n in range(1, pages + 1):
            (d / f"page{n}.ipynb").write_text(json.dumps(EMPTY_NOTEBOOK, indent=1))
        return d

    def url(self, folder, page, run_id):
        # The token logs the page in; the next pages keep the query, and so the run.
        return (f"http://127.0.0.1:{self.port}/notebooks/{folder}/page{page}.ipynb"
                f"?run={run_id}&token={self.token}")

    def shut_down_kernels(self, folder):
        """A run's kernels end with it, so that every run meets the same server."""
        try:
            for s in self._api("GET", "/api/sessions") or []:
                if s.get("path", "").startswith(folder + "/"):
                    self._api("DELETE", f"/api/sessions/{s['id']}")
        except OSError as e:
            log(f"note: could not shut the kernels of {folder} down: {e}")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
