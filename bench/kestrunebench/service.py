"""One run of one program against a real service (Jupyter Notebook): launch
to the first useful screen, a scripted use typed as a person would (cells
typed, run and saved on page after page), then the app left open, and quit.
A cold run stops at the first useful screen, after the page cache is dropped."""
import datetime
import os
import subprocess
import threading
import time

from .common import log
from .processes import Tree, idle_cost, xserver_ns
from .runner import Bench
from .windowwatch import WindowWatch

# Each page's cells, typed one after another into the notebook and run. They
# stand for a session's work: imports, a computation, printed and rich output.
PAGES = [
    ["import math, statistics",
     "values = [math.sin(i / 50) * 100 for i in range(20000)]",
     "print(round(statistics.mean(values), 3), round(statistics.pstdev(values), 3))"],
    ["rows = [(i, i * i, hex(i)) for i in range(300)]",
     "for row in rows[:40]: print(row)",
     "len(rows), rows[-1]"],
    ["from IPython.display import HTML",
     "cells = ''.join('<tr><td>%d</td><td>%d</td></tr>' % (i, i * i) for i in range(200))",
     "HTML('<table>' + cells + '</table>')"],
    ["words = 'the quick brown fox jumps over the lazy dog'.split()",
     "counts = {w: words.count(w) for w in words}",
     "sorted(counts.items(), key=lambda kv: (-kv[1], kv[0]))"],
]

# The notebook warns before leaving a page whose last output is not saved
# yet; the step to the next page is a cell of the page's own, as a user of
# the notebook would write one, that stops the warning (the classic notebook's
# handler, and the event's means by which Notebook 7's asks) and goes on.
NEXT_PAGE = ("onbeforeunload = null; BeforeUnloadEvent.prototype.preventDefault = () => 0; "
             "Object.defineProperty(BeforeUnloadEvent.prototype, 'returnValue', {set: () => 0}); "
             "location.assign('page%d.ipynb' + location.search)")

TYPING_DELAY_MS = 25

THINK_S = 0.5

HOLD_SAMPLE_S = 30


def drop_page_cache():
    """Empties the kernel's page cache; None if done, else why not."""
    try:
        os.sync()
        with open("/proc/sys/vm/drop_caches", "w") as f:
            f.write("3\n")
        return None
    except OSError as e:
        return str(e)


class RunFailed(Exception):
    pass


class ServiceBench(Bench):
    def __init__(self, args, tmp, helpers, jupyter, kestrune_bin, floor_bin, env):
        super().__init__(args, tmp, helpers, kestrune_bin, floor_bin, env)
        self.jupyter = jupyter
        self.lock = threading.Lock()

    def marks(self, run_id, what, page=None):
        return [e for e in self.helpers.run_events(run_id)
                if e["path"] == "/mark" and (e["body"] or {}).get("what") == what
                and (page is None or e["body"].get("page") == page)]

    def wait_for(self, what, timeout, proc, tree, probe):
        """probe() until it gives something other than None."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = probe()
            if found is not None:
                return found
            if proc.poll() is not None:
                raise RunFailed(f"exited by itself with code {proc.returncode}")
            tree.refresh()
            time.sleep(0.02)
        raise RunFailed(f"no {what} within {timeout:.0f} s")

    def wait_mark(self, run_id, what, page, count, timeout, proc, tree):
        def probe():
            found = self.marks(run_id, what, page)
            return found[count - 1]["body"] if len(found) >= count else None
        return self.wait_for(f"'{what}' mark from {page}", timeout, proc, tree, probe)

    def wait_ready(self, run_id, path, proc, tree):
        """(ms since the epoch when the notebook at path was ready, where the time went)."""
        page = path.rsplit("/", 1)[-1]
        if self.jupyter.classic:
            body = self.wait_mark(run_id, "ready", page, 1, self.args.timeout, proc, tree)
            return body["t"], body.get("parts")

        # Notebook 7 loads no script of ours: its page is ready for work once
        # its kernel's websocket is open (after the notebook is shown) and the
        # kernel has answered the page's first request.
        def connected():
            kernel = self.jupyter.kernel(path) or {}
            return (time.time() * 1000 if kernel.get("connections", 0) >= 1
                    and kernel.get("execution_state") == "idle" else None)
        return self.wait_for(f"kernel connection from {page}", self.args.timeout, proc, tree,
                             connected), None

    def wait_executed(self, run_id, path, count, text, since, proc, tree):
        page = path.rsplit("/", 1)[-1]
        if self.jupyter.classic:
            body = self.wait_mark(run_id, "executed", page, count, 60, proc, tree)
            if body.get("text") != text:
                raise RunFailed(f"typed {text!r}, the cell holds {body.get('text')!r}")
            return

        # The page also talks to the kernel while a cell is typed, so a run is
        # over once the kernel has been at rest for a moment after the key.
        def done():
            kernel = self.jupyter.kernel(path) or {}
            active = kernel.get("last_activity")
            if not active or kernel.get("execution_state") != "idle":
                return None
            last = datetime.datetime.fromisoformat(active.replace("Z", "+00:00")).timestamp()
            return True if since < last < time.time() - THINK_S else None
        self.wait_for(f"run of cell {count} in {page}", 60, proc, tree, done)

    def save(self, env, run_id, path, typed, proc, tree):
        """Ctrl+S, until the saved notebook holds the cells as typed, each run.
        Notebook 7's runs are seen only from the kernel, which may rest before
        the last result reaches the page: a save without it is made again."""
        page = path.rsplit("/", 1)[-1]
        for attempt in range(1, 11):
            since = time.time()
            self.xdotool(env, "key", "ctrl+s")
            if self.jupyter.classic:
                self.wait_mark(run_id, "saved", page, attempt, 60, proc, tree)
            content = self.wait_for(f"save of {page}", 60, proc, tree,
                                    lambda: self.jupyter.saved_since(path, since))
            cells = [c for c in content["cells"] if c["cell_type"] == "code"][:len(typed)]
            held = ["".join(c["source"]) if isinstance(c["source"], list) else c["source"]
                    for c in cells]
            runs = [c.get("execution_count") for c in cells]
            if held != typed:
                raise RunFailed(f"{page} was saved holding {held!r}, typed {typed!r}")
            if None not in runs:
                return
            time.sleep(THINK_S)
        raise RunFailed(f"{page} was saved with runs {runs} ten times")

    @staticmethod
    def xdotool(env, *args):
        subprocess.run(["xdotool"] + list(args), env=env, check=True, stdout=subprocess.DEVNULL)

    def type_line(self, env, text):
        self.xdotool(env, "type", "--delay", str(TYPING_DELAY_MS), "--", text)

    def edit_selected_cell(self, env):
        # The selected cell, edited: the classic notebook leaves the cell below
        # a run in edit mode, Notebook 7 in command mode; Escape, then Enter,
        # edits it in both. A person pauses between keys and before typing;
        # Notebook 7 moves its editor's focus a moment after a key, and a key
        # in between goes astray (a second Escape makes sure of the first).
        for key in ("Escape", "Escape", "Return"):
            time.sleep(THINK_S)
            self.xdotool(env, "key", key)
        time.sleep(THINK_S)

    def scripted_use(self, env, run_id, folder, proc, tree):
        """Page after page: type each cell, run it; save, and check what the
        saved notebook holds; go on to the next page. Returns the cells run."""
        done = 0
        pages = self.args.pages
        for n in range(1, pages + 1):
            path = f"{folder}/page{n}.ipynb"
            if n > 1:
                self.wait_ready(run_id, path, proc, tree)
            typed = PAGES[(n - 1) % len(PAGES)]
            for k, text in enumerate(typed, start=1):
                self.edit_selected_cell(env)
                self.type_line(env, text)
                since = time.time()
                self.xdotool(env, "key", "shift+Return")
                self.wait_executed(run_id, path, k, text, since, proc, tree)
                done += 1
            self.save(env, run_id, path, typed, proc, tree)
            # The new cell below the last run is selected; the last page is
            # left with the cursor in it.
            self.edit_selected_cell(env)
            if n < pages:
                self.type_line(env, "%%javascript")
                self.xdotool(env, "key", "Return")
                self.type_line(env, NEXT_PAGE % (n + 1))
                self.xdotool(env, "key", "shift+Return")
        return done

    def run(self, program, label, desk=None, env=None, cold=False, hold_s=0.0):
        """desk: the display helpers to run on (the shared one by default)."""
        desk = desk or self.helpers
        with self.lock:
            self.counter += 1
            number = self.counter
        run_id = f"s{number}"
        folder = f"r{number:02d}"
        run_dir = self.tmp / "runs" / f"{number:02d}-{program}"
        run_dir.mkdir(parents=True)
        self.jupyter.make_notebooks(folder, 1 if cold else self.args.pages)
        cmd = self.command(program, self.jupyter.url(folder, 1, run_id), run_dir)
        env = dict(self.env if env is None else env)
        if program == "Kestrune":
            env.update(self.args.kestrune_env)
        out_path = run_dir / "output"
        result = {"program": program, "label": label, "run": number, "bus": "with",
                  "cold": cold}
        if cold:
            why = drop_page_cache()
            result["cache_dropped"] = why is None
            if why:
                result["cache_not_dropped"] = why
        not_ours = self.helpers.pids() | desk.pids() | {self.jupyter.proc.pid}
        with open(out_path, "wb") as out:
            t_launch = time.time()
            proc = subprocess.Popen(cmd, env=env, stdout=out, stderr=out,
                                    stdin=subprocess.DEVNULL, start_new_session=True,
                                    cwd=run_dir)
        # Beside other programs' runs, an orphan handed to the benchmark cannot
        # be told apart, so only descendants count there.
        tree = Tree(proc.pid, not_ours, claim_orphans=desk is self.helpers)
        watch = WindowWatch(desk.display, program, lambda: set(tree.alive()))
        watch.start()
        failure = None
        try:
            ready_t, parts = self.wait_ready(run_id, f"{folder}/page1.ipynb", proc, tree)
            result["cold_ready_ms" if cold else "ready_ms"] = ready_t - t_launch * 1000
            if cold:
                tree.refresh()
                result["cold_read_mib"] = tree.read_bytes() / 2**20
            if parts:
                result["ready_parts_ms"] = {
                    k: (v if k == "resources" else v - t_launch * 1000)
                    for k, v in parts.items() if isinstance(v, (int, float))}
            watch.stop()
            if watch.drawn_t is not None and not cold:
                result["window_ms"] = (watch.drawn_t - t_launch) * 1000
            if not cold:
                t_use = time.time()
                result["cells_run"] = self.scripted_use(env, run_id, folder, proc, tree)
                result["use_s"] = time.time() - t_use
                time.sleep(self.args.settle)
                tree.refresh()
                pss, anon, _, _ = tree.memory_kb()
                result["pss_after_use_mib"] = pss / 1024
                result["anon_after_use_mib"] = anon / 1024
                result["processes"] = len(tree.alive())
                # Left as the use left it, the cursor blinking in a new cell;
                # then with Escape, no cell being edited.
                result.update(self.idle(tree, desk, ""))
                self.xdotool(env, "key", "Escape")
                time.sleep(self.args.settle)
                result.update(self.idle(tree, desk, "still_"))
                if hold_s:
                    result["hold_series"] = self.hold(tree, proc, hold_s)
                    last = result["hold_series"][-1]
                    result["pss_after_hold_mib"] = last[1]
                    result["anon_after_hold_mib"] = last[2]
                    result["growth_pct"] = (last[1] / result["pss_after_use_mib"] - 1) * 100
                    result["anon_growth_pct"] = (last[2] / result["anon_after_use_mib"] - 1) * 100
            quit_s, survivors = self.quit(proc, tree)
            result["quit_ms"] = quit_s * 1000
            result["exit_code"] = proc.returncode
            result["survivors"] = survivors
            if survivors:
                failure = f"{survivors} process(es) still there {self.args.quit_timeout:.0f} s after the quit"
        except RunFailed as e:
            failure = str(e)
        except subprocess.CalledProcessError as e:
            failure = f"xdotool failed: {e}"
        finally:
            watch.stop()
            if failure and proc.poll() is None:
                # What the window showed when the run went wrong (kept with --keep).
                subprocess.run(["import", "-window", "root", str(run_dir / "failure.png")],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.end_tree(proc, tree, failure is not None)
            self.jupyter.shut_down_kernels(folder)
        if failure:
            result["failure"] = failure
            tail = out_path.read_bytes()[-2000:].decode(errors="replace")
            log(f"{program} run {number} failed: {failure}\n{tail}")
        return result

    def idle(self, tree, desk, prefix):
        """The tree's processor time over the idle window, per minute."""
        snap0, x0, t0 = tree.snapshot(), xserver_ns(desk.xvfb.pid), time.time()
        time.sleep(self.args.idle)
        tree.refresh()
        snap1, x1, t1 = tree.snapshot(), xserver_ns(desk.xvfb.pid), time.time()
        per_minute = 60.0 / (t1 - t0)
        cpu_ns, switches, _, per_thread = idle_cost(snap0, snap1, tree.kinds)
        top = sorted(per_thread.items(), key=lambda kv: -kv[1][1])[:12]
        return {
            f"idle_{prefix}cpu_ms_per_min": cpu_ns / 1e6 * per_minute,
            f"idle_{prefix}ctxsw_per_min": switches * per_minute,
            f"idle_{prefix}xserver_cpu_ms_per_min": (x1 - x0) / 1e6 * per_minute,
            f"idle_{prefix}by_thread_per_min": {
                k: {"switches": round(v[0] * per_minute), "cpu_ms": round(v[1] / 1e6 * per_minute, 1)}
                for k, v in top},
        }

    def hold(self, tree, proc, hold_s):
        """The app left open: (s, PSS MiB, anonymous and shared MiB) every half minute."""
        series = []
        t0 = time.time()
        while True:
            tree.refresh()
            pss, anon, _, _ = tree.memory_kb()
            series.append((round(time.time() - t0), round(pss / 1024, 1), round(anon / 1024, 1)))
            if time.time() - t0 >= hold_s:
                return series
            if proc.poll() is not None:
                raise RunFailed(f"exited by itself with code {proc.returncode} while left open")
            time.sleep(min(HOLD_SAMPLE_S, max(0.0, hold_s - (time.time() - t0))))
