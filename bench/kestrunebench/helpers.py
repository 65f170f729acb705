"""The display, window manager, session bus and page server the runs share."""
import json
import os
import select
import subprocess
import sys
import threading
import time

from .common import BENCH


# A session bus like a desktop's, with nothing on it and nothing to start: without
# one, Qt's accessibility bridge has libdbus fork the whole client to try
# dbus-launch, a cost no desktop user pays; with service activation, whatever
# happens to be installed could start and switch accessibility on.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class Helpers:
    """The display, window manager and page server, stopped by pid at the end."""

    def __init__(self, tmp):
        self.tmp = tmp
        self.procs = []
        self.events = []
        self.events_lock = threading.Lock()
        self.port = None
        self.display = None
        self.xvfb = None

    def pids(self):
        return {p.pid for p in self.procs}

    def start_display(self, env, displays):
        # The server itself says which display it took (-displayfd), so a
        # server that another run started meanwhile is never taken for ours.
        for n in displays or [None]:
            xlog = open(self.tmp / "xvfb.log", "ab")
            read_end, write_end = os.pipe()
            # A black root (-br): a window not drawn yet shows black, not the weave.
            p = subprocess.Popen(["Xvfb"] + ([f":{n}"] if n is not None else []) +
                                 ["-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                                  "-br", "-nolisten", "tcp"],
                                 stdout=xlog, stderr=xlog, stdin=subprocess.DEVNULL,
                                 pass_fds=(write_end,))
            os.close(write_end)
            number = b""
            deadline = time.monotonic() + 10
            while b"\n" not in number and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], 0.1)
                if ready:
                    chunk = os.read(read_end, 64)
                    if not chunk:
                        break
                    number += chunk
            os.close(read_end)
            if p.poll() is None and number.strip().isdigit():
                self.procs.append(p)
                self.display = f":{number.strip().decode()}"
                self.xvfb = p
                break
            # That display was taken: by another user of the machine, or a run beside this one.
            self.stop_one(p)
        else:
            raise SystemExit("bench: Xvfb took no display" if not displays else
                             f"bench: no free X display between :{displays[0]} and :{displays[-1]}")
        env["DISPLAY"] = self.display
        wm_log = open(self.tmp / "openbox.log", "ab")
        # openbox sets its check window while still starting, and a window mapped
        # then may never be managed: it is up once it has run its startup command.
        ready = self.tmp / "wm-ready"
        self.procs.append(subprocess.Popen(["openbox", "--startup", f"touch '{ready}'"], env=env,
                                           stdout=wm_log, stderr=wm_log,
                                           stdin=subprocess.DEVNULL))
        for _ in range(400):
            if ready.exists():
                return
            time.sleep(0.025)
        raise SystemExit("bench: openbox did not come up")

    def start_bus(self, env):
        socket = self.tmp / "session-bus"
        config = self.tmp / "session-bus.conf"
        config.write_text(BUS_CONFIG.format(socket=socket))
        bus_log = open(self.tmp / "dbus.log", "ab")
        p = subprocess.Popen(["dbus-daemon", f"--config-file={config}", "--nofork", "--nopidfile"],
                             env=env, stdout=bus_log, stderr=bus_log, stdin=subprocess.DEVNULL)
        self.procs.append(p)
        for _ in range(200):
            if socket.exists() or p.poll() is not None:
                break
            time.sleep(0.025)
        if not socket.exists():
            raise SystemExit("bench: the session bus did not come up")
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={socket}"

    def start_server(self):
        p = subprocess.Popen([sys.executable, str(BENCH / "pageserver.py")], stdout=subprocess.PIPE,
                             stdin=subprocess.DEVNULL, text=True, bufsize=1)
        self.procs.append(p)
        first = json.loads(p.stdout.readline())
        self.port = first["port"]
        threading.Thread(target=self._read_events, args=(p.stdout,), daemon=True).start()

    def _read_events(self, stream):
        for line in stream:
            try:
                e = json.loads(line)
            except ValueError:
                continue
            with self.events_lock:
                self.events.append(e)

    def run_events(self, run_id):
        with self.events_lock:
            return [e for e in self.events if e.get("run") == run_id]

    @staticmethod
    def stop_one(p):
        if p.poll() is None:
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def stop(self):
        for p in reversed(self.procs):
            self.stop_one(p)
        self.procs = []
