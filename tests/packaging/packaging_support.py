"""Shared pieces of the packaging tests: the build's cache, a loopback HTTP
server that records what it was asked for, the installed client run from a
throwaway tree, and the files every installation must hold.

Nothing here writes outside the temporary folders the tests make: every
install goes through DESTDIR or dpkg --root, and the helpers refuse an empty
or system root.
"""

import http.server
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import threading
import time

PACKAGE_PREFIX = "/usr"
LOCAL_PREFIX = "/usr/local"
ICON_SIZES = (16, 32, 48, 72)
APPSTREAM_ID = "com.kestrune.Kestrune"
MAN_PAGES = ("kestrune.1", "kestrune-settings.1")


def config_folder(prefix):
    """Where the settings file goes for an install prefix: /etc for /usr, as
    Debian has it, else etc below the prefix."""
    return "/etc/kestrune" if prefix == "/usr" else prefix + "/etc/kestrune"


def settings_file(prefix):
    return config_folder(prefix) + "/settings.ini"


def program_folder(prefix):
    return prefix + "/lib/kestrune"


def dictionary_folder(prefix):
    return (program_folder(prefix) + "/qtwebengine_dictionaries").lstrip("/")


def spelling_dictionaries(cache):
    """The languages of the spelling dictionaries that the build converted."""
    return [name for name in cache.get("KESTRUNE_SPELL_DICTIONARIES", "").split(";") if name]


def expected_links(prefix):
    """Each link of an installation below its root, with the target it names:
    relative within one top-level folder, absolute across (Debian's rule)."""
    lib = program_folder(prefix)
    settings = settings_file(prefix)
    same_top = settings.split("/")[1] == lib.split("/")[1]
    return {
        (prefix + "/bin/kestrune").lstrip("/"): "../lib/kestrune/kestrune",
        (prefix + "/bin/kestrune-settings").lstrip("/"): "../lib/kestrune/kestrune-settings",
        (lib + "/settings.ini").lstrip("/"):
            os.path.relpath(settings, lib) if same_top else settings,
    }


def expected_entries(cache, prefix, package=False):
    """Every path an installation with this prefix holds below its root, with
    the kind of entry: "f" file, "x" executable, "l" symbolic link, "d" folder.
    The package adds what only it has: its changelog and lintian's overrides."""
    base = prefix.lstrip("/")
    lib = program_folder(prefix).lstrip("/")
    share = base + "/share"
    leaves = {
        lib + "/kestrune": "x",
        lib + "/kestrune-settings": "x",
        settings_file(prefix).lstrip("/"): "f",
        share + "/applications/kestrune.desktop": "f",
        share + "/metainfo/%s.metainfo.xml" % APPSTREAM_ID: "f",
        share + "/icons/hicolor/scalable/apps/kestrune.svg": "f",
        share + "/doc/kestrune/copyright": "f",
    }
    leaves.update({link: "l" for link in expected_links(prefix)})
    for size in ICON_SIZES:
        leaves[share + "/icons/hicolor/%dx%d/apps/kestrune.png" % (size, size)] = "f"
    for page in MAN_PAGES:
        leaves[share + "/man/man1/%s.gz" % page] = "f"
    for language in spelling_dictionaries(cache):
        leaves["%s/%s.bdic" % (dictionary_folder(prefix), language)] = "f"
    if package:
        leaves[share + "/doc/kestrune/changelog.Debian.gz"] = "f"
        leaves[share + "/lintian/overrides/kestrune"] = "f"
    expected = dict(leaves)
    for path in leaves:
        parent = os.path.dirname(path)
        while parent:
            expected[parent] = "d"
            parent = os.path.dirname(parent)
    return expected


def with_tree_etc(argv, root):
    """argv run where /etc shows the tree's /etc over the system's, so that a
    link into /etc that a tree below root holds (as Debian's rule for links
    across top-level folders has it) leads to the tree's file: a mount
    namespace of its own, with a read-only overlay on /etc. Needs root, or
    user namespaces."""
    script = 'mount -t overlay kestrune -o "lowerdir=$1/etc:/etc" /etc && shift && exec "$@"'
    namespace = ["unshare", "--mount", "--propagation", "private"]
    if os.geteuid() != 0:
        namespace.append("--map-root-user")
    return namespace + ["sh", "-c", script, "sh", root] + list(argv)


def gzip_header(path):
    """(flags, modification time) of a gzip file's header: gzip -n leaves the
    name flag (8) unset and the time 0."""
    with open(path, "rb") as f:
        head = f.read(10)
    check(head[:3] == b"\x1f\x8b\x08", "%s is no gzip file" % path)
    return head[3], struct.unpack("<I", head[4:8])[0]


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_cache(build_dir):
    """The build's CMakeCache.txt as a name -> value mapping."""
    values = {}
    path = os.path.join(build_dir, "CMakeCache.txt")
    check(os.path.isfile(path), "no CMakeCache.txt in %s: give the build folder" % build_dir)
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^([A-Za-z_][A-Za-z0-9_.+-]*):[A-Z]+=(.*)$", line.rstrip("\n"))
            if m:
                values[m.group(1)] = m.group(2)
    return values


def run(args, check_rc=True, **kwargs):
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    kwargs.setdefault("stdout", subprocess.PIPE)
    kwargs.setdefault("stderr", subprocess.STDOUT)
    kwargs.setdefault("timeout", 120)
    p = subprocess.run(args, text=True, **kwargs)
    if check_rc and p.returncode != 0:
        raise Failure("%s exited with %d:\n%s" % (" ".join(args), p.returncode, p.stdout))
    return p


def require_tool(name, package):
    check(shutil.which(name) is not None,
          "%s not found: install the Debian package %s (scripts/install-deps --test)" % (name, package))


def safe_root(root):
    """A throwaway tree's root: never empty, never /, always a folder of ours."""
    real = os.path.realpath(root)
    check(real not in ("/", "") and real.startswith(os.path.realpath(tempfile.gettempdir()) + "/"),
          "refusing to use %r as a throwaway root" % root)
    return real


def cmake_install(build_dir, root, prefix=None):
    env = dict(os.environ, DESTDIR=safe_root(root))
    args = ["cmake", "--install", build_dir]
    if prefix:
        args += ["--prefix", prefix]
    return run(args, env=env).stdout


def entries(root):
    """What a tree holds, as the kind letters of expected_entries()."""
    found = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root)
            if os.path.islink(full):
                found[rel] = "l"
            elif os.path.isdir(full):
                found[rel] = "d"
            elif os.access(full, os.X_OK):
                found[rel] = "x"
            else:
                found[rel] = "f"
    return found


def png_header(path):
    """(width, height, bit depth, colour type) of a PNG file."""
    with open(path, "rb") as f:
        head = f.read(33)
    check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s is no PNG" % path)
    return struct.unpack(">IIBB", head[16:26])


def desktop_entry(path):
    """The [Desktop Entry] group of a desktop file as a key -> value mapping."""
    values, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and "=" in line and not line.startswith("#"):
                k, v = line.split("=", 1)
                values[k.strip()] = v.strip()
    return values


def enable_start_page(settings_path, url):
    """Does what the example file tells an administrator to do: removes the ";"
    before DefaultURL and gives the page."""
    with open(settings_path, encoding="utf-8") as f:
        text = f.read()
    edited, n = re.subn(r"(?m)^;DefaultURL=.*$", "DefaultURL=" + url, text)
    if n == 0:
        edited, n = re.subn(r"(?m)^DefaultURL=.*$", "DefaultURL=" + url, text)
    check(n == 1, "%s has no DefaultURL line to edit:\n%s" % (settings_path, text))
    with open(settings_path, "w", encoding="utf-8") as f:
        f.write(edited)
    return edited


class LoopbackServer:
    """HTTP on 127.0.0.1 that answers every GET with a small page and
    remembers the paths it was asked for."""

    PAGE = (b"<!doctype html><html><head><title>Page</title></head>"
            b"<body style='margin:0;background:#00ff00'></body></html>")

    def __init__(self):
        self.paths = []
        self._lock = threading.Lock()
        outer = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                with outer._lock:
                    outer.paths.append(self.path.split("?", 1)[0])
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(outer.PAGE)))
                self.end_headers()
                self.wfile.write(outer.PAGE)

            def log_message(self, *args):
                pass

        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self._server.server_address[1], path)

    def count(self, path):
        with self._lock:
            return self.paths.count(path)

    def wait_for(self, path, timeout=30, more_than=0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.count(path) > more_than:
                return True
            time.sleep(0.05)
        return False

    def close(self):
        self._server.shutdown()
        self._server.server_close()


def require_display():
    check(bool(os.environ.get("DISPLAY")),
          "no DISPLAY: these checks start the client; run them through tests/with-display "
          "(as ctest does), which starts Xvfb and openbox")


def main_window(pid, running, timeout=20):
    """The id of the visible main window of the client with process id pid,
    waiting while running() holds, or None."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and running():
        found = run(["xdotool", "search", "--onlyvisible", "--name", "^Kestrune$"],
                    check_rc=False).stdout.split()
        for w in found:
            if run(["xdotool", "getwindowpid", w], check_rc=False).stdout.strip() == str(pid):
                return w
        time.sleep(0.1)
    return None


class Client:
    """The installed client started by a command line, as a launcher would,
    from a working directory of the caller's choosing."""

    def __init__(self, argv, cwd):
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "xcb")
        self.output = tempfile.TemporaryFile()
        # A session of its own, so that a stuck engine's helpers can be ended
        # together with the client by its group id.
        self.process = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT,
                                        start_new_session=True)

    def window(self, timeout=20):
        """The id of the client's visible main window, or None."""
        return main_window(self.process.pid, lambda: self.process.poll() is None, timeout)

    def end(self, timeout=15):
        """Ends the run as a confirmed end of the session does (SIGTERM) and
        gives the exit code."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.wait(timeout)

    def wait(self, timeout=15):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            raise Failure("the client did not end within %d s" % timeout)

    def text(self):
        self.output.seek(0)
        return self.output.read().decode("utf-8", "replace")

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.output.close()


def start_page_reached(argv, cwd, server, path):
    """Starts the client with argv and checks that it asks for path, then ends
    it; gives the client's exit code."""
    before = server.count(path)
    client = Client(argv, cwd)
    try:
        reached = server.wait_for(path, more_than=before)
        check(reached, "the client started as %s never asked for %s (asked: %s); its output:\n%s"
              % (" ".join(argv), path, server.paths, client.text()))
        code = client.end()
        check(code == 0, "the client exited with %s after SIGTERM; its output:\n%s"
              % (code, client.text()))
        return code
    finally:
        client.close()


def run_main(module):
    """Runs a test module's cases against the build folder named on the command line."""
    import sys
    import unittest
    if len(sys.argv) != 2:
        print(module.__doc__, file=sys.stderr)
        return 2
    module.BUILD = os.path.abspath(sys.argv[1])
    result = unittest.main(module=module, argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1
