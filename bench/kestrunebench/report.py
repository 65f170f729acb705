"""The report of a benchmark run: medians per program, the table, the chart."""
import platform
import statistics
import subprocess

from .common import BUS_TITLES, EXTRA_FIGURES, FIGURES, fmt, ratio
from .targets import target_lines


def summarise(results, programs, bus, figures=FIGURES + EXTRA_FIGURES, labels=("measured",)):
    summary = {}
    for program in programs:
        runs = [r for r in results if r["program"] == program and r["label"] in labels
                and r["bus"] == bus and "failure" not in r]
        s = {"runs": len(runs)}
        for key, *_ in figures:
            values = [r[key] for r in runs if key in r]
            if values:
                s[key] = {"median": statistics.median(values), "min": min(values),
                          "max": max(values)}
        summary[program] = s
    return summary


def table_lines(summary, meta):
    figs = FIGURES + EXTRA_FIGURES
    idle = f"{meta['idle_s']:g}"
    lines = ["| | " + " | ".join(f[1].format(idle=idle) for f in figs) + " |",
             "|---|" + "---:|" * len(figs)]
    for program in summary:
        s = summary[program]
        cells = []
        for key, _, _, d in figs:
            if key in s:
                v = s[key]
                cells.append(f"{fmt(v['median'], d)} ({fmt(v['min'], d)}–{fmt(v['max'], d)})")
            else:
                cells.append("—")
        lines.append(f"| **{program}** | " + " | ".join(cells) + " |")
    for other in [p for p in ("floor", "Chromium") if p in summary and "Kestrune" in summary]:
        cells = []
        for key, *_ in figs:
            r = ratio(summary, "Kestrune", other, key)
            cells.append("—" if r is None else f"{r:.2f}")
        lines.append(f"| Kestrune / {other} | " + " | ".join(cells) + " |")
    return lines


def markdown(summaries, meta, results):
    lines = [f"Kestrune benchmark, {meta['date']}: median (min–max) of {meta['runs']} runs each "
             f"after one warm-up, idle window {meta['idle_s']:g} s.", ""]
    for bus, summary in summaries.items():
        if len(summaries) > 1:
            lines += [f"{BUS_TITLES[bus].capitalize()}:", ""]
        lines += table_lines(summary, meta) + [""]
    lines += target_lines(summaries, results)

    measured = [r for r in results if r["label"] == "measured" and "failure" not in r]
    qt_runs = [r for r in measured if r["program"] != "Chromium"]
    shared = [r for r in qt_runs if r["engine_sharers"]["qtwebengine"]]
    if shared:
        lines += [f"Other processes on the machine mapped Qt WebEngine's library during {len(shared)} "
                  f"of the {len(qt_runs)} Kestrune and floor runs (up to "
                  f"{max(r['engine_sharers']['qtwebengine'] for r in shared)} at once): they take a "
                  "share of the library's pages, so those runs' PSS is lower than alone. The "
                  "anonymous and shared memory column does not depend on them.", ""]
    unclean = [r for r in measured if r.get("exit_code") != 0]
    if unclean:
        lines += ["Runs whose main process did not exit with code 0 on SIGTERM:", ""]
        lines += [f"- {r['program']} run {r['run']}: {r.get('exit_code')}" for r in unclean]
        lines.append("")
    failed = [r for r in results if "failure" in r]
    if failed:
        lines += ["Failed runs (left out of the figures):", ""]
        lines += [f"- {r['program']} run {r['run']} ({BUS_TITLES[r['bus']]}): {r['failure']}"
                  for r in failed]
        lines.append("")
    env = " ".join(f"{k}={v}" for k, v in meta.get("kestrune_env", {}).items())
    lines += [
        "Launch is the moment before the process is started; the window is shown once the "
        "X server has it viewable and a point of it drawn on screen (Kestrune's: the caption "
        "strip's blue; the others': the middle of the window no longer the black root), polled "
        "every 4 ms; the page request and the beacon "
        "are timed by the server on arrival; the paint time is the page's "
        "`performance.timeOrigin` plus its `first-contentful-paint` entry. PSS is summed over "
        f"the main process and all its descendants, sampled every {meta['interval_ms']} ms from "
        "launch to the end of the idle window. Idle processor time is each process's CPU-time "
        "clock (threads that came and went included), context switches are summed over its "
        f"threads, from {meta['settle_s']:g} s after the paint report, per {meta['idle_s']:g} s. "
        "Quit is SIGTERM to the main process. Runs with and without a session bus alternate; "
        "without one, the programs are started with no DBUS_SESSION_BUS_ADDRESS. All programs "
        "share one temporary home folder "
        "for the whole benchmark, so a disk cache that a program keeps there (Qt's shader "
        "cache, for one) is warm after the warm-up, as for a program used every day; each "
        "Chromium run starts with an empty profile folder.",
        "",
        f"Machine: {meta['cpu']}, {meta['cpus']} processors, kernel {meta['kernel']}; "
        f"Qt WebEngine {meta['qtwebengine']}, Chromium {meta['chromium']}; "
        f"{'as root' if meta['root'] else 'as a normal user'}; Xvfb 1920×1080×24 with openbox, "
        "a private session bus with no services. "
        f"Chromium flags: `{' '.join(meta['chromium_flags'])}`."
        + (f" Kestrune's added environment: `{env}`." if env else ""),
        "",
    ]
    return "\n".join(lines)


def chart(summary, meta, png, tmp, figures=FIGURES, heading=None):
    heading = heading or ("Kestrune's medians as a ratio of the floor's and of Chromium's "
                          f"({meta['date']}, {meta['runs']} runs each)")
    data = tmp / "ratios.dat"
    rows = []
    present = set()
    for key, _, label, _ in figures:
        rf = ratio(summary, "Kestrune", "floor", key)
        rc = ratio(summary, "Kestrune", "Chromium", key)
        present |= {n for n, r in ((2, rf), (3, rc)) if r}
        label = label.replace(" ", "\\n", 1) if len(label) > 14 else label
        rows.append(f"\"{label}\" {rf if rf else 'NaN'} {rc if rc else 'NaN'}")
    if not present:
        return
    values = [r for key, *_ in figures for other in ("floor", "Chromium")
              for r in [ratio(summary, "Kestrune", other, key)] if r]
    low, high = min(0.25, min(values) / 1.6), max(2.0, max(values) * 1.6)
    data.write_text("\n".join(rows) + "\n")
    series = {2: ("Kestrune / floor", "#2381de", "-0.15"), 3: ("Kestrune / Chromium", "#e07b22", "+0.15")}
    offset = len(present) == 2
    plots = []
    for n in sorted(present):
        title, colour, shift = series[n]
        plots.append(f'"{data}" using {n}:xtic(1) title "{title}" lc rgb "{colour}"')
    for n in sorted(present):
        shift = series[n][2] if offset else "+0"
        plots.append(f'"{data}" using ($0{shift}):(${n}*1.12):(sprintf("%.2f",${n})) '
                     'with labels font ",9" notitle')
    script = tmp / "ratios.gp"
    script.write_text(f"""
set terminal pngcairo size 1200,560 font "sans,11"
set output "{png}"
set title "{heading}"
set style data histograms
set style histogram clustered gap 1.5
set style fill solid 0.85 border -1
set boxwidth 0.9
set logscale y 2
set yrange [{low}:{high}]
set ytics ("0.001" 0.001, "0.003" 0.003, "0.01" 0.01, "0.03" 0.03, "0.1" 0.1, "0.25" 0.25, "0.5" 0.5, "1" 1, "2" 2, "4" 4, "8" 8, "16" 16)
set bmargin 4
set grid ytics
set ylabel "ratio (log scale, 1 = equal)"
set xtics scale 0 font ",10"
set key top left
set arrow from graph 0, first 1 to graph 1, first 1 nohead lw 2 lc rgb "#333333" front
plot {", ".join(plots)}
""")
    subprocess.run(["gnuplot", str(script)], check=True)


def package_version(name):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Version}", name], stdout=subprocess.PIPE,
                       stderr=subprocess.DEVNULL, text=True)
    return r.stdout.strip() or "?"


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "?"
