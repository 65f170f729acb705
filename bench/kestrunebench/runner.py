"""One run of one program: launch, first paint, settle, idle window, quit."""
import os
import shutil
import signal
import subprocess
import time

from .common import IS_ROOT, log
from .processes import Tree, engine_sharers, idle_cost, xserver_ns
from .windowwatch import WindowWatch


class Bench:
    def __init__(self, args, tmp, helpers, kestrune_bin, floor_bin, env):
        self.args = args
        self.tmp = tmp
        self.helpers = helpers
        self.env = env
        self.kestrune_dir = tmp / "kestrune"
        self.kestrune_dir.mkdir()
        # A copy, not a link: the client reads settings.ini beside its own
        # executable with links resolved.
        self.kestrune = self.kestrune_dir / "kestrune"
        shutil.copy2(kestrune_bin, self.kestrune)
        self.floor = floor_bin
        self.chromium_flags = ["--no-first-run", "--disable-background-networking",
                               "--disable-component-update", "--disable-sync",
                               # No name is ever looked up, so nothing can leave 127.0.0.1.
                               "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                               "--window-size=1040,638"]
        if IS_ROOT:
            self.chromium_flags.append("--no-sandbox")
        if args.chromium_disable_gpu:
            self.chromium_flags.append("--disable-gpu")
        self.counter = 0

    def run_env(self, program, bus):
        env = dict(self.env)
        if bus == "without":
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
            # Kestrune tells D-Bus itself that there is none; the others would
            # have libdbus launch a bus (where dbus-launch is installed) that
            # outlives them, so they are told the same.
            if program != "Kestrune":
                env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:"
        if program == "Kestrune":
            env.update(self.args.kestrune_env)
        return env

    def command(self, program, url, run_dir):
        if program == "Kestrune":
            (self.kestrune_dir / "settings.ini").write_text(f"[Browser]\nDefaultURL={url}\n")
            return [str(self.kestrune)]
        if program == "floor":
            return [str(self.floor), url]
        profile = run_dir / "chromium-profile"
        profile.mkdir()
        return ["chromium", f"--app={url}", f"--user-data-dir={profile}"] + self.chromium_flags

    def run(self, program, label, bus):
        self.counter += 1
        run_id = f"{self.counter}"
        run_dir = self.tmp / "runs" / f"{self.counter:02d}-{program}"
        run_dir.mkdir(parents=True)
        url = f"http://127.0.0.1:{self.helpers.port}/page?run={run_id}"
        cmd = self.command(program, url, run_dir)
        out_path = run_dir / "output"
        result = {"program": program, "label": label, "run": self.counter, "bus": bus}
        interval = self.args.interval_ms / 1000.0

        with open(out_path, "wb") as out:
            t_launch = time.time()
            proc = subprocess.Popen(cmd, env=self.run_env(program, bus), stdout=out, stderr=out,
                                    stdin=subprocess.DEVNULL, start_new_session=True,
                                    cwd=run_dir)
        tree = Tree(proc.pid, self.helpers.pids())
        watch = WindowWatch(self.helpers.display, program, lambda: set(tree.alive()))
        watch.start()
        peak_kb = peak_anon = peak_rss = peak_uss = last_kb = 0
        peak_at = 0.0
        series = []  # (s after launch, PSS MiB, anonymous and shared MiB) every 0.25 s
        peak_procs = 0
        idle_at = None
        snap0 = None
        t_idle0 = None
        x0 = None
        failure = None
        try:
            next_tick = t_launch
            while True:
                tree.refresh()
                pss, anon, rss, uss = tree.memory_kb()
                if pss > peak_kb:
                    peak_kb, peak_at = pss, time.time() - t_launch
                peak_anon = max(peak_anon, anon)
                if len(series) * 0.25 <= time.time() - t_launch:
                    series.append((round(time.time() - t_launch, 2), pss // 1024, anon // 1024))
                peak_rss, peak_uss = max(peak_rss, rss), max(peak_uss, uss)
                last_kb = pss
                peak_procs = max(peak_procs, len(tree.alive()))
                now = time.time()
                if idle_at is None:
                    events = self.helpers.run_events(run_id)
                    beacon = next((e for e in events if e["path"] == "/beacon"), None)
                    if beacon:
                        idle_at = beacon["t"] + self.args.settle
                    elif now - t_launch > self.args.timeout:
                        failure = "no paint report within %.0f s" % self.args.timeout
                        break
                if idle_at is not None and snap0 is None and now >= idle_at:
                    t_idle0 = time.time()
                    snap0 = tree.snapshot()
                    x0 = xserver_ns(self.helpers.xvfb.pid)
                if snap0 is not None and now >= t_idle0 + self.args.idle:
                    snap1 = tree.snapshot()
                    x1 = xserver_ns(self.helpers.xvfb.pid)
                    t_idle1 = time.time()
                    sharers = engine_sharers(tree)
                    break
                if proc.poll() is not None:
                    failure = f"exited by itself with code {proc.returncode}"
                    break
                next_tick += interval
                time.sleep(max(0.0, next_tick - time.time()))

            watch.stop()
            if failure is None and watch.drawn_t is None:
                failure = "no drawn window seen" + (f" ({watch.error})" if watch.error else "")
            if failure is None:
                quit_s, survivors = self.quit(proc, tree)
                result["exit_code"] = proc.returncode
                result["survivors"] = survivors
                events = self.helpers.run_events(run_id)
                get = next(e for e in events if e["method"] == "GET" and e["path"] == "/page")
                beacon = next(e for e in events if e["path"] == "/beacon")
                body = beacon["body"] or {}
                scale = self.args.idle / (t_idle1 - t_idle0)
                cpu_ns, switches, lost, per_thread = idle_cost(snap0, snap1, tree.kinds)
                result.update({
                    "launch_t": t_launch,
                    "output": str(out_path),
                    "window_ms": (watch.drawn_t - t_launch) * 1000,
                    "window_mapped_ms": (watch.mapped_t - t_launch) * 1000,
                    "request_ms": (get["t"] - t_launch) * 1000,
                    "fcp_ms": body["timeOrigin"] + body["fcp"] - t_launch * 1000,
                    "peak_pss_mib": peak_kb / 1024,
                    "peak_anon_pss_mib": peak_anon / 1024,
                    "peak_pss_at_ms": peak_at * 1000,
                    "idle_end_pss_mib": last_kb / 1024,
                    "memory_series": series,
                    "peak_rss_mib": peak_rss / 1024,
                    "peak_uss_mib": peak_uss / 1024,
                    # Other processes on the machine mapping the same engine
                    # library take a share of its pages and so lower our PSS.
                    "engine_sharers": sharers,
                    "idle_cpu_ms": cpu_ns / 1e6 * scale,
                    "idle_ctxsw": switches * scale,
                    "idle_xserver_cpu_ms": (x1 - x0) / 1e6 * scale,
                    "quit_ms": quit_s * 1000,
                    "idle_window_s": t_idle1 - t_idle0,
                    "threads_lost": lost,
                    "idle_by_thread": {k: {"switches": v[0], "cpu_ms": v[1] / 1e6}
                                       for k, v in sorted(per_thread.items(),
                                                          key=lambda kv: -kv[1][0])},
                    "processes": peak_procs,
                    "process_kinds": sorted(set(tree.kinds.values())),
                    # The page's own clock against the server's: the paint time
                    # is only comparable to the launch time if this is small.
                    "clock_skew_ms": (body["timeOrigin"] + body["requestStart"]) - get["t"] * 1000,
                    "page": {k: body.get(k) for k in ("fcp", "fetchStart", "requestStart",
                                                      "responseEnd", "loadEventEnd")},
                    "requests": [e["method"] + " " + e["path"] for e in events],
                    "output_bytes": out_path.stat().st_size,
                    "user_agent": body.get("userAgent"),
                })
                if lost:
                    log(f"note: {program} run {self.counter}: {lost} thread(s) ended in the idle window")
                if survivors:
                    failure = f"{survivors} process(es) still there {self.args.quit_timeout:.0f} s after the quit"
        finally:
            watch.stop()
            self.end_tree(proc, tree, failure is not None)
        if failure:
            result["failure"] = failure
            tail = out_path.read_bytes()[-2000:].decode(errors="replace")
            log(f"{program} run {self.counter} failed: {failure}\n{tail}")
        return result

    def quit(self, proc, tree):
        t_quit = time.time()
        os.kill(proc.pid, signal.SIGTERM)
        last_scan = t_quit
        while True:
            now = time.time()
            if now - last_scan > 0.02:
                tree.refresh()
                last_scan = now
            else:
                tree.check_gone()
            if not tree.alive():
                t_gone = time.time()
                break
            if now - t_quit > self.args.quit_timeout:
                survivors = len(tree.alive())
                tree.kill()
                proc.wait()
                return now - t_quit, survivors
            time.sleep(0.001)
        proc.wait()
        return t_gone - t_quit, 0

    def end_tree(self, proc, tree, failed):
        """After a run: what is left of a failed run's tree, or a main process
        still up, is killed, and the tree's orphans reaped."""
        if failed or proc.poll() is None:
            tree.refresh()
            tree.kill()
            proc.wait()
            tree.check_gone()
        self.reap_orphans(tree)

    @staticmethod
    def reap_orphans(tree):
        for pid in tree.members:
            if pid == tree.root:
                continue
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
