#!/usr/bin/env python3
"""scripts/run as a newcomer meets it, on a client built already (--binary, so
no second build): the sample service on 127.0.0.1 and the client on its
sign-in page, drawn; --url and --settings on a page of the test's own; and
nothing left running when the client or the script ends.

    tests/sample/run_script.py KESTRUNE_BINARY
"""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
RUN = os.path.join(ROOT, "scripts", "run")
sys.path.insert(0, os.path.join(ROOT, "tests", "packaging"))
import packaging_support as ps  # noqa: E402

BINARY = None
# What scripts/run adds to a start page of its own choosing.
FEATURES = "EnableRightClick=1\nEnableDownloads=1\nEnableNotifications=1\n"


def children(pid):
    """The processes whose parent is pid, by id, with their command lines."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        # The command's name, in parentheses, may hold blanks: the fields after it count.
        if int(stat.rsplit(")", 1)[1].split()[1]) == pid:
            found[int(entry)] = [a.decode("utf-8", "replace") for a in argv if a]
    return found


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # An ended child that nobody has waited for yet is gone all the same.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_until(predicate, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


class Run:
    """scripts/run --binary CLIENT ARGS, in a session of its own, its output
    (the sample service's log and the script's own lines) kept line by line."""

    def __init__(self, client, *args):
        self.lines = []
        self._lock = threading.Lock()
        self.process = subprocess.Popen([RUN, "--binary", client] + list(args),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for raw in self.process.stdout:
            with self._lock:
                self.lines.append(raw.decode("utf-8", "replace").rstrip("\n"))

    def output(self):
        with self._lock:
            return list(self.lines)

    def saw(self, line, timeout=60):
        return wait_until(lambda: line in self.output(), timeout)

    def child(self, predicate, timeout=20):
        """The id of the script's child whose command line fits predicate, or None."""
        deadline = time.monotonic() + timeout
        while True:
            for pid, argv in children(self.process.pid).items():
                if predicate(argv):
                    return pid
            if time.monotonic() > deadline:
                return None
            time.sleep(0.05)

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self._reader.join(5)
        self.process.stdout.close()


class RunScript(unittest.TestCase):
    def setUp(self):
        ps.require_display()
        folder = tempfile.mkdtemp(prefix="kestrune-run-")
        self.addCleanup(shutil.rmtree, folder, ignore_errors=True)
        # The client with its own folder, where the script writes settings.ini.
        self.client = os.path.join(os.path.realpath(folder), "kestrune")
        shutil.copy2(BINARY, self.client)
        self.settings = os.path.join(folder, "settings.ini")

    def start(self, *args):
        run = Run(self.client, *args)
        self.addCleanup(run.close)
        return run

    def describe(self, run):
        return "scripts/run's output:\n" + "\n".join(run.output())

    def read_settings(self):
        with open(self.settings, encoding="utf-8") as f:
            return f.read()

    def test_shows_the_sample_sign_in_page_and_stops_the_service_with_the_client(self):
        run = self.start()
        self.assertTrue(run.saw("GET /login"), self.describe(run))
        self.assertTrue(run.saw("GET /painted?/login"), "never drawn; " + self.describe(run))
        service = run.child(lambda argv: any(a.endswith("sample/service.py") for a in argv))
        client = run.child(lambda argv: argv[:1] == [self.client])
        self.assertIsNotNone(service, self.describe(run))
        self.assertIsNotNone(client, self.describe(run))
        self.assertIsNotNone(ps.main_window(client, lambda: alive(client)),
                             "no window; " + self.describe(run))

        text = self.read_settings()
        lines = text.splitlines()
        self.assertEqual(lines[0], "[Browser]", text)
        self.assertRegex(lines[1], r"^DefaultURL=http://127\.0\.0\.1:\d+/login$", text)
        self.assertEqual("\n".join(lines[2:]) + "\n", FEATURES, text)
        port = int(lines[1].rsplit(":", 1)[1].split("/")[0])
        with socket.create_connection(("127.0.0.1", port), timeout=5):
            pass

        # The client ends (as on logging off): the script ends with its code,
        # the service with it.
        os.kill(client, signal.SIGTERM)
        self.assertEqual(run.wait(), 0, self.describe(run))
        self.assertTrue(wait_until(lambda: not alive(service), 5), "the sample service is left")
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=5).close()

    def test_url_and_settings_start_the_client_on_a_page_of_ones_own(self):
        server = ps.LoopbackServer()
        self.addCleanup(server.close)
        own = os.path.join(os.path.dirname(self.settings), "own.ini")
        with open(own, "w", encoding="utf-8") as f:
            f.write("[Browser]\nDefaultURL=%s\n" % server.url("/own-settings"))
        for args, path, expected in (
                (["--url", server.url("/by-url")], "/by-url",
                 "[Browser]\nDefaultURL=%s\n%s" % (server.url("/by-url"), FEATURES)),
                (["--settings", own], "/own-settings",
                 "[Browser]\nDefaultURL=%s\n" % server.url("/own-settings"))):
            with self.subTest(args=args[0]):
                run = self.start(*args)
                self.assertTrue(server.wait_for(path, timeout=60),
                                "asked: %s; %s" % (server.paths, self.describe(run)))
                self.assertEqual(self.read_settings(), expected)
                client = run.child(lambda argv: argv[:1] == [self.client])
                self.assertIsNotNone(client, self.describe(run))
                # No sample service: the client is the script's one child.
                self.assertEqual(list(children(run.process.pid)), [client])
                # The script ends (its terminal closed): the client with it.
                run.process.send_signal(signal.SIGTERM)
                self.assertEqual(run.wait(), 143, self.describe(run))
                self.assertTrue(wait_until(lambda: not alive(client), 5), "the client is left")
                run.close()

    def test_wrong_options_stop_before_anything_is_built_or_written(self):
        for args in (["--url"], ["--url", "http://127.0.0.1:1/", "--settings", RUN], ["--bogus"],
                     ["--settings", os.path.join(ROOT, "no-such-file")]):
            with self.subTest(args=args):
                done = subprocess.run([RUN] + args, stdin=subprocess.DEVNULL, capture_output=True,
                                      text=True, timeout=60)
                # Said on the error stream, and nothing installed or built.
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("scripts/run", done.stderr)
                self.assertEqual(done.stdout, "")
        # An installed client's settings.ini, a link to the system's file, is left alone.
        system = os.path.join(os.path.dirname(self.client), "system.ini")
        with open(system, "w", encoding="utf-8") as f:
            f.write("[Browser]\n")
        os.symlink(system, self.settings)
        done = subprocess.run([RUN, "--binary", self.client, "--url", "http://127.0.0.1:1/"],
                              stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
        self.assertIn("is a link", done.stderr)
        with open(system, encoding="utf-8") as f:
            self.assertEqual(f.read(), "[Browser]\n")
        self.assertTrue(os.path.islink(self.settings))

        shown = subprocess.run([RUN, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                               text=True, timeout=30)
        self.assertEqual(shown.returncode, 0)
        for option in ("--url URL", "--settings FILE", "--binary FILE"):
            self.assertIn(option, shown.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    BINARY = os.path.abspath(sys.argv.pop())
    sys.exit(0 if unittest.main(argv=[sys.argv[0], "-v"], exit=False).result.wasSuccessful() else 1)
