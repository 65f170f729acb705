"""The report of the service scenario: figures, targets, the table, the chart."""
import statistics

from .common import fmt, ratio
from .report import summarise

# (key, column heading, chart label, decimals)
SERVICE_FIGURES = [
    ("ready_ms", "launch → notebook ready (ms)", "first useful screen", 0),
    ("cold_ready_ms", "cold launch → notebook ready (ms)", "cold start", 0),
    ("pss_after_use_mib", "PSS after the use (MiB)", "PSS after the use", 1),
    ("idle_cpu_ms_per_min", "idle CPU, cursor in a cell (ms / min)", "idle CPU", 1),
    ("idle_still_cpu_ms_per_min", "idle CPU, no cell edited (ms / min)", "idle, no cell edited", 1),
    ("quit_ms", "quit → all gone (ms)", "quit", 0),
]

SERVICE_EXTRA = [
    ("window_ms", "launch → window shown (ms)", "", 0),
    ("anon_after_use_mib", "PSS anon + shmem after the use (MiB)", "", 1),
    ("idle_ctxsw_per_min", "idle context switches, cursor in a cell (/ min)", "", 0),
    ("idle_still_ctxsw_per_min", "idle context switches, no cell edited (/ min)", "", 0),
    ("idle_xserver_cpu_ms_per_min", "Xvfb idle CPU, cursor in a cell (ms / min)", "", 1),
    ("use_s", "scripted use (s)", "", 1),
]

LONG_FIGURES = [
    ("pss_after_use_mib", "PSS after the use (MiB)", "", 1),
    ("pss_after_hold_mib", "PSS after {hold} min open (MiB)", "", 1),
    ("growth_pct", "PSS growth (%)", "", 1),
    ("anon_after_use_mib", "anon + shmem after the use (MiB)", "", 1),
    ("anon_after_hold_mib", "anon + shmem after {hold} min (MiB)", "", 1),
    ("anon_growth_pct", "anon + shmem growth (%)", "", 1),
]

# (figure, against, at most): Kestrune's median over the other's.
SERVICE_TARGETS = [
    ("ready_ms", "Chromium", 0.7), ("ready_ms", "floor", 1.0),
    ("pss_after_use_mib", "Chromium", 0.6),
    ("idle_cpu_ms_per_min", "Chromium", 0.5), ("idle_cpu_ms_per_min", "floor", 1.1),
    ("idle_still_cpu_ms_per_min", "Chromium", 0.5), ("idle_still_cpu_ms_per_min", "floor", 1.1),
    ("cold_ready_ms", "Chromium", 0.7),
]

GROWTH_TARGET_PCT = 5.0

NAMES = {"ready_ms": "time to the first useful screen", "pss_after_use_mib": "PSS after the use",
         "idle_cpu_ms_per_min": "idle processor time per minute, the cursor in a cell",
         "idle_still_cpu_ms_per_min": "idle processor time per minute, no cell edited",
         "cold_ready_ms": "cold start to the first useful screen"}


def summaries(results, programs):
    return {
        "runs": summarise(results, programs, "with", SERVICE_FIGURES + SERVICE_EXTRA,
                          ("measured", "cold")),
        "long": summarise(results, programs, "with", LONG_FIGURES, ("long",)),
    }


def table(summary, programs, figures, meta):
    fill = {"hold": f"{meta.get('long_min', 0):g}"}
    lines = ["| | " + " | ".join(f[1].format(**fill) for f in figures) + " |",
             "|---|" + "---:|" * len(figures)]
    for program in programs:
        s = summary.get(program, {})
        cells = []
        for key, _, _, d in figures:
            v = s.get(key)
            cells.append("—" if v is None else
                         fmt(v["median"], d) if v["min"] == v["max"] else
                         f"{fmt(v['median'], d)} ({fmt(v['min'], d)}–{fmt(v['max'], d)})")
        lines.append(f"| **{program}** | " + " | ".join(cells) + " |")
    for other in [p for p in ("floor", "Chromium") if p in programs and "Kestrune" in programs]:
        cells = []
        for key, *_ in figures:
            r = ratio(summary, "Kestrune", other, key)
            cells.append("—" if r is None or key.endswith("_pct") else f"{r:.2f}")
        lines.append(f"| Kestrune / {other} | " + " | ".join(cells) + " |")
    return lines


# The steps to the first useful screen, by the page's clock.
READY_PARTS = [("navigation", "navigation starts"), ("response", "notebook page received"),
               ("dom", "DOM ready"), ("lastResource", "last script or style in"),
               ("notebook", "notebook loaded"), ("kernel", "kernel ready")]


def ready_parts(results, programs):
    lines = ["Where the time to the first useful screen goes, in ms after launch (medians of the "
             "measured runs; the number of scripts, styles and other resources the page fetched):",
             "", "| | " + " | ".join(t for _, t in READY_PARTS) + " | ready | resources |",
             "|---|" + "---:|" * (len(READY_PARTS) + 2)]
    for program in programs:
        runs = [r for r in results if r["program"] == program and r["label"] == "measured"
                and "failure" not in r and r.get("ready_parts_ms")]
        if not runs:
            continue

        def median(key, runs=runs):
            values = [r["ready_parts_ms"][key] for r in runs if key in r["ready_parts_ms"]]
            return fmt(statistics.median(values), 0) if values else "—"
        cells = [median(k) for k, _ in READY_PARTS]
        cells.append(fmt(statistics.median(r["ready_ms"] for r in runs), 0))
        cells.append(median("resources"))
        lines.append(f"| **{program}** | " + " | ".join(cells) + " |")
    # Only the classic notebook's pages say where their time went.
    return lines + [""] if len(lines) > 4 else []


def cold_reads(results, programs):
    """What a cold start read from the disk, where the runs measured it."""
    cells = []
    for program in programs:
        values = [r["cold_read_mib"] for r in results if r["program"] == program
                  and r["label"] == "cold" and "failure" not in r and "cold_read_mib" in r]
        if values:
            cells.append(f"{program} {fmt(statistics.median(values), 1)} MiB")
    if not cells:
        return []
    return ["Read from the disk on a cold start until the first useful screen, by the whole "
            "process tree (medians; read_bytes in /proc/PID/io of the processes alive then, which "
            "counts reads and page faults of mapped files that missed the page cache): "
            + ", ".join(cells) + ".", ""]


def idle_threads(results, programs, top=5):
    lines = []
    for prefix, when in (("", "the cursor in a cell"), ("still_", "no cell edited")):
        key = f"idle_{prefix}by_thread_per_min"
        lines += [f"Where the idle time goes, {when}: the threads that took most, in ms a minute "
                  "(medians of the measured runs; process kind / thread name):", ""]
        for program in programs:
            runs = [r for r in results if r["program"] == program and r["label"] == "measured"
                    and "failure" not in r and r.get(key)]
            if not runs:
                continue
            names = {k for r in runs for k in r[key]}
            per = {k: statistics.median(r[key].get(k, {"cpu_ms": 0})["cpu_ms"] for r in runs)
                   for k in names}
            best = sorted(per.items(), key=lambda kv: -kv[1])[:top]
            lines.append(f"- {program}: " + ", ".join(f"{k} {fmt(v, 0)}" for k, v in best))
        lines.append("")
    return lines


def target_lines(sums, meta):
    def check(ok):
        return "met" if ok else "**not met**"

    lines = ["Targets (medians of this run):", ""]
    runs = sums["runs"]
    for key, other, limit in SERVICE_TARGETS:
        r = ratio(runs, "Kestrune", other, key)
        if r is None:
            if key == "cold_ready_ms" and not meta.get("cache_dropped"):
                lines.append(f"- {NAMES[key]} at most {limit:g} × {other}'s: not measured "
                             f"(the page cache could not be dropped: {meta.get('cache_note')})")
            continue
        lines.append(f"- {NAMES[key]} at most {limit:g} × {other}'s: {r:.3f}, {check(r <= limit)}")
    growth = sums["long"].get("Kestrune", {}).get("growth_pct")
    if growth:
        others = ", ".join(f"{p} {sums['long'][p]['growth_pct']['median']:+.1f} %"
                           for p in ("floor", "Chromium") if "growth_pct" in sums["long"].get(p, {}))
        lines.append(f"- PSS growth over {meta['long_min']:g} minutes open at most "
                     f"{GROWTH_TARGET_PCT:g} %: {growth['median']:+.1f} %, "
                     f"{check(growth['median'] <= GROWTH_TARGET_PCT)}"
                     + (f" ({others})" if others else ""))
    lines.append("")
    return lines


def markdown(sums, meta, results, programs):
    lines = [f"Kestrune on a real service ({meta['service']}), {meta['date']}: median (min–max) "
             f"of {meta['runs']} runs each after one warm-up, {meta['cold_runs']} cold starts "
             f"each; {meta['pages']} notebooks worked in per run, then {meta['idle_s']:g} s open "
             "for the idle figure.", ""]
    lines += table(sums["runs"], programs, SERVICE_FIGURES, meta) + [""]
    lines += table(sums["runs"], programs, SERVICE_EXTRA, meta) + [""]
    lines += cold_reads(results, programs)
    lines += ready_parts(results, programs)
    lines += idle_threads(results, programs)
    if any(sums["long"].get(p, {}).get("runs") for p in programs):
        lines += [f"Left open {meta['long_min']:g} minutes after the use, the three programs at "
                  "once, each on a display of its own:", ""]
        lines += table(sums["long"], programs, LONG_FIGURES, meta) + [""]
    lines += target_lines(sums, meta)
    failed = [r for r in results if "failure" in r]
    if failed:
        lines += ["Failed runs (left out of the figures):", ""]
        lines += [f"- {r['program']} run {r['run']} ({r['label']}): {r['failure']}" for r in failed]
        lines.append("")
    lines += [
        "Launch is the moment before the process is started. "
        + ("The notebook is ready (the first useful screen) when the page has the notebook "
           "loaded, its toolbar laid out and the kernel's first answer, two frames later, by the "
           "page's own clock (a custom.js, the notebook's extension point, tells the benchmark's "
           "server). " if meta.get("frontend", "classic") == "classic" else
           "Notebook 7 (a JupyterLab front end) loads no script of the benchmark's: the notebook "
           "is ready (the first useful screen) when the server counts its kernel's websocket "
           "open, which the page opens once the notebook is shown, polled every 20 ms; a run "
           "and a save are seen from the server's kernel and file. ")
        + "The use is typed with "
        f"xdotool into the window, {meta['typing_delay_ms']} ms a key: in each notebook three "
        "cells typed and run with Shift+Enter, Ctrl+S (the benchmark checks that the saved "
        "notebook holds each cell as typed, and run), then a cell that goes on to the next "
        "notebook. PSS is summed over "
        f"the main process and all its descendants {meta['settle_s']:g} s after the use. Idle "
        "processor time is each process's CPU-time clock over the idle window, per minute, with "
        "the kernel connected (the notebook's own timers and its websocket included): first as the "
        "use left the notebook, the cursor blinking in a new cell, then after Escape, no cell "
        "being edited. Quit is "
        "SIGTERM to the main process. A cold start follows dropping the page cache "
        "(/proc/sys/vm/drop_caches), the programs in turn; Jupyter's server stays up throughout.",
        "",
        f"Machine: {meta['cpu']}, {meta['cpus']} processors, kernel {meta['kernel']}; "
        f"Qt WebEngine {meta['qtwebengine']}, Chromium {meta['chromium']}, "
        f"Jupyter Notebook {meta['notebook']}; {'as root' if meta['root'] else 'as a normal user'}; "
        "Xvfb 1920×1080×24 with openbox, a private session bus with no services.",
        "",
    ]
    return "\n".join(lines)
