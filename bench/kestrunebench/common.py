"""Paths, the programs and figures the benchmark knows, and its log."""
import os
import sys
from pathlib import Path


BENCH = Path(__file__).resolve().parent.parent


REPO = BENCH.parent


IS_ROOT = os.geteuid() == 0


OWN_PID = os.getpid()


PROGRAMS = ["Kestrune", "floor", "Chromium"]


# (key, column heading, chart label, decimals); {idle} is the idle window's length.
FIGURES = [
    ("window_ms", "launch → window shown (ms)", "window shown", 0),
    ("request_ms", "launch → request (ms)", "page request", 0),
    ("fcp_ms", "launch → FCP (ms)", "first contentful paint", 0),
    ("peak_pss_mib", "peak PSS (MiB)", "peak PSS", 1),
    ("idle_cpu_ms", "idle CPU (ms / {idle} s)", "idle CPU", 1),
    ("idle_ctxsw", "idle context switches (/ {idle} s)", "idle context switches", 0),
    ("quit_ms", "quit → all gone (ms)", "quit", 0),
]


# Beside the figures, not in the chart. Anonymous and shared memory is never
# shared with other programs, so unlike the whole PSS it does not drop when
# something else on the machine maps the same engine library. The X server's
# time shows work that a program causes there while it sits still (a repaint
# loop would show here first).
EXTRA_FIGURES = [("peak_anon_pss_mib", "peak PSS anon + shmem (MiB)", "", 1),
                 ("idle_xserver_cpu_ms", "Xvfb idle CPU (ms / {idle} s)", "", 1)]


def log(*parts):
    print("bench:", *parts, file=sys.stderr, flush=True)


def ratio(summary, a, b, key):
    try:
        x, y = summary[a][key]["median"], summary[b][key]["median"]
    except (KeyError, TypeError):
        return None
    if y == 0:
        return None
    return x / y


def fmt(v, decimals):
    return f"{v:,.{decimals}f}".replace(",", " ")


BUS_TITLES = {"with": "with a session bus", "without": "without a session bus"}
