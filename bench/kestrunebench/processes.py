"""What /proc tells of a program's process tree: its processes, their memory, processor time and wake-ups."""
import ctypes.util
import os
import signal
import time

from .common import OWN_PID


def read_stat(pid):
    """(state, ppid, start time) or None once it is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read()
    except OSError:
        return None
    rest = data[data.rfind(b")") + 2:].split()
    # The fields after the command name, from the state (field 3) on.
    return rest[0].decode(), int(rest[1]), int(rest[19])


def read_cmdline(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().rstrip(b"\0").split(b"\0")
    except OSError:
        return []
    # Chromium rewrites its command line as one string with spaces.
    return args[0].split(b" ") if len(args) == 1 else args


def process_kind(pid):
    kind, sub = "main", ""
    for arg in read_cmdline(pid):
        if arg.startswith(b"--type="):
            kind = arg[7:].decode(errors="replace")
        elif arg.startswith(b"--utility-sub-type="):
            sub = ":" + arg[19:].decode(errors="replace").split(".")[-1]
    return kind + sub if kind == "utility" else kind


def thread_counters(pid):
    """{tid: (name, run ns, context switches)} for every live thread."""
    out = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return out
    for tid in tids:
        base = f"/proc/{pid}/task/{tid}/"
        try:
            with open(base + "schedstat") as f:
                run_ns = int(f.read().split()[0])
            switches = 0
            name = ""
            with open(base + "status") as f:
                for line in f:
                    if line.startswith("Name:"):
                        name = line[5:].strip()
                    elif line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        switches += int(line.split()[1])
        except (OSError, ValueError, IndexError):
            continue
        out[int(tid)] = (name, run_ns, switches)
    return out


def process_cpu_ns(pid):
    """The whole process's processor time from its CPU-time clock: exact, and
    unlike a sum over the threads alive at two moments it keeps the time of
    threads that started and ended in between."""
    try:
        return time.clock_gettime_ns(((~pid) << 3) | 2)  # CPUCLOCK_SCHED of the process
    except OSError:
        return None


def set_child_subreaper():
    # Engine helpers whose parent exits first are handed to us rather than to
    # init, so that none of them can slip out of the tree we watch.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


class Tree:
    """A program's main process and every process descended from it, each
    known by pid and start time, so that a reused pid is never mistaken."""

    def __init__(self, root, not_ours, claim_orphans=True):
        self.root = root
        self.not_ours = set(not_ours)
        self.claim_orphans = claim_orphans
        st = read_stat(root)
        self.members = {root: st[2] if st else None}
        self.kinds = {root: "main"}
        self.gone = set()

    def refresh(self):
        parent = {}
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            pid = int(name)
            if pid in self.members:
                continue
            st = read_stat(pid)
            if st:
                parent[pid] = (st[1], st[2])
        added = True
        while added:
            added = False
            for pid, (ppid, start) in list(parent.items()):
                orphan_of_ours = self.claim_orphans and ppid == OWN_PID and pid not in self.not_ours
                if (ppid in self.members and ppid not in self.gone) or orphan_of_ours:
                    self.members[pid] = start
                    self.kinds[pid] = process_kind(pid)
                    del parent[pid]
                    added = True
        self.check_gone()

    def check_gone(self):
        for pid, start in self.members.items():
            if pid in self.gone:
                continue
            st = read_stat(pid)
            if st is None or st[0] in "ZX" or (start is not None and st[2] != start):
                self.gone.add(pid)
                if pid != self.root and st is not None and st[0] == "Z" and st[1] == OWN_PID:
                    try:
                        os.waitpid(pid, os.WNOHANG)
                    except ChildProcessError:
                        pass

    def alive(self):
        return [p for p in self.members if p not in self.gone]

    def name_kinds(self):
        # Named late: when first seen, a new process may not have run its own
        # program yet. Qt WebEngine's renderers keep their zygote's command line.
        for pid in self.alive():
            if pid == self.root:
                continue
            kind = process_kind(pid)
            st = read_stat(pid)
            if kind == "zygote" and st and self.kinds.get(st[1], "").startswith("zygote"):
                kind = "renderer"
            self.kinds[pid] = kind

    def memory_kb(self):
        """(PSS, PSS of anonymous and shared memory, RSS, USS) of the live members."""
        pss = anon = rss = uss = 0
        for pid in self.alive():
            try:
                with open(f"/proc/{pid}/smaps_rollup", "rb") as f:
                    for line in f:
                        if line.startswith(b"Pss:"):
                            pss += int(line.split()[1])
                        elif line.startswith((b"Pss_Anon:", b"Pss_Shmem:")):
                            anon += int(line.split()[1])
                        elif line.startswith(b"Rss:"):
                            rss += int(line.split()[1])
                        elif line.startswith((b"Private_Clean:", b"Private_Dirty:")):
                            uss += int(line.split()[1])
            except (OSError, ValueError):
                pass
        return pss, anon, rss, uss

    def read_bytes(self):
        """Bytes that storage delivered to the live members (/proc/PID/io read_bytes:
        reads and page faults of mapped files that missed the page cache)."""
        total = 0
        for pid in self.alive():
            try:
                with open(f"/proc/{pid}/io", "rb") as f:
                    for line in f:
                        if line.startswith(b"read_bytes:"):
                            total += int(line.split()[1])
            except (OSError, ValueError):
                pass
        return total

    def snapshot(self):
        self.name_kinds()
        snap = {}
        for pid in self.alive():
            snap[pid] = {"threads": thread_counters(pid), "cpu_ns": process_cpu_ns(pid)}
        return snap

    def kill(self):
        for pid in self.alive():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def idle_cost(before, after, kinds):
    """Processor ns and context switches between two snapshots. The processor
    time is each process's own clock, so threads that came and went in between
    count; a process born in between counts from zero. Context switches and the
    per-thread breakdown are summed over threads, where one that ended in
    between is lost (counted in 'threads_lost')."""
    cpu_ns = 0
    switches = 0
    lost = 0
    per_thread = {}
    for pid, a in after.items():
        b = before.get(pid, {"threads": {}, "cpu_ns": 0})
        if a.get("cpu_ns") is not None and b.get("cpu_ns") is not None:
            cpu_ns += a["cpu_ns"] - b["cpu_ns"]
        for tid, (name, run_ns, sw) in a["threads"].items():
            _, run0, sw0 = b["threads"].get(tid, (name, 0, 0))
            d_ns, d_sw = run_ns - run0, sw - sw0
            switches += d_sw
            key = f"{kinds.get(pid, '?')}/{name}"
            t = per_thread.setdefault(key, [0, 0])
            t[0] += d_sw
            t[1] += d_ns
    for pid, b in before.items():
        a_threads = after.get(pid, {"threads": {}})["threads"]
        lost += sum(1 for tid in b["threads"] if tid not in a_threads)
    return cpu_ns, switches, lost, per_thread


def engine_sharers(tree):
    """Processes outside the tree that map Qt WebEngine's or Chromium's code."""
    count = {"qtwebengine": 0, "chromium": 0}
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) in tree.members:
            continue
        try:
            with open(f"/proc/{name}/maps", "rb") as f:
                maps = f.read()
        except OSError:
            continue
        if b"libQt6WebEngineCore" in maps:
            count["qtwebengine"] += 1
        if b"/usr/lib/chromium/chromium" in maps:
            count["chromium"] += 1
    return count


def xserver_ns(pid):
    return sum(run_ns for _, run_ns, _ in thread_counters(pid).values())
