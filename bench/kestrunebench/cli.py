"""The command line, and the run of the whole benchmark."""
import argparse
import datetime
import json
import os
import platform
import shutil
import signal
import tempfile
import time
from pathlib import Path

from .common import BENCH, BUS_TITLES, IS_ROOT, PROGRAMS, REPO, log
from .helpers import Helpers
from .packages import build, install_packages
from .processes import set_child_subreaper
from .report import chart, cpu_model, markdown, package_version, summarise
from .runner import Bench
from .scenario import run_scenario


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--scenario", choices=("page", "service"), default="page",
                   help="page: a one-paragraph page, start-up and idle (default); service: a "
                   "working session in Jupyter Notebook, cold starts, --long")
    p.add_argument("--runs", type=int, help="measured runs of each program and bus (default 15, "
                   "service: 3; --short: 2, service: 1)")
    p.add_argument("--pages", type=int, help="service: notebooks worked in per run (default 4; "
                   "--short: 2)")
    p.add_argument("--cold-runs", type=int, help="service: cold starts of each program "
                   "(default 3; --short: 1; 0: none)")
    p.add_argument("--long", type=float, nargs="?", const=30.0, default=0.0, metavar="MINUTES",
                   help="service: then leave the three programs open side by side this long "
                   "(default 30) and measure the growth")
    p.add_argument("--short", action="store_true", help="smoke test: 2 runs each, 2 s idle window")
    p.add_argument("--idle", type=float, help="idle window in seconds (default 10; --short: 2)")
    p.add_argument("--settle", type=float, help="wait after the paint report before the idle "
                   "window, in seconds (default 8, past the engine's own work some 5 s after "
                   "a load; --short: 0.5)")
    p.add_argument("--gap", type=float, help="pause between runs, in seconds (default 1; --short: 0.3)")
    p.add_argument("--interval-ms", type=int, default=50, help="PSS sampling interval")
    p.add_argument("--timeout", type=float, default=60.0, help="longest wait for the paint report")
    p.add_argument("--quit-timeout", type=float, default=10.0, help="longest wait for the tree to end")
    p.add_argument("--build-dir", type=Path, default=REPO / "build" / "bench",
                   help="CMake build folder to configure or reuse (default build/bench)")
    p.add_argument("--kestrune", type=Path, help="use this client binary, build nothing")
    p.add_argument("--floor", type=Path, help="use this floor binary, build nothing")
    p.add_argument("--no-install", action="store_true", help="do not install missing packages")
    p.add_argument("--results", type=Path, default=BENCH / "results",
                   help="where latest.md, latest.png and latest.json go")
    p.add_argument("--chromium-disable-gpu", action="store_true",
                   help="run Chromium with --disable-gpu")
    p.add_argument("--programs", default=",".join(PROGRAMS),
                   help="comma-separated subset of " + ", ".join(PROGRAMS) + " (default all)")
    p.add_argument("--keep", action="store_true", help="keep the temporary folder (runs' output)")
    p.add_argument("--bus", default="with,without",
                   help="session bus modes to run, in turn: with, without or both (default)")
    p.add_argument("--displays", default="",
                   help="range of X display numbers to take a free one from "
                        "(default: the X server picks a free one)")
    p.add_argument("--kestrune-env", action="append", default=[], metavar="NAME=VALUE",
                   help="add to Kestrune's environment (to try a setting; repeatable)")
    a = p.parse_args()
    service = a.scenario == "service"
    a.runs = a.runs if a.runs is not None else (
        (1 if a.short else 3) if service else (2 if a.short else 15))
    a.idle = a.idle if a.idle is not None else (
        (15.0 if a.short else 30.0) if service else (2.0 if a.short else 10.0))
    a.settle = a.settle if a.settle is not None else (
        (2.0 if a.short else 5.0) if service else (0.5 if a.short else 8.0))
    a.pages = a.pages if a.pages is not None else (2 if a.short else 4)
    a.cold_runs = a.cold_runs if a.cold_runs is not None else (1 if a.short else 3)
    if a.pages < 1 or a.cold_runs < 0 or a.long < 0:
        p.error("--pages must be positive, --cold-runs and --long not negative")
    if service and a.bus not in ("with,without", "with"):
        p.error("the service scenario runs with a session bus only")
    if service:
        a.bus = "with"
    a.gap = a.gap if a.gap is not None else (0.3 if a.short else 1.0)
    if a.runs < 1 or a.idle <= 0:
        p.error("--runs and --idle must be positive")
    a.programs = [p_.strip() for p_ in a.programs.split(",") if p_.strip()]
    if not a.programs or any(p_ not in PROGRAMS for p_ in a.programs):
        p.error("--programs takes names from " + ", ".join(PROGRAMS))
    a.bus = [b.strip() for b in a.bus.split(",") if b.strip()]
    if not a.bus or any(b not in BUS_TITLES for b in a.bus) or len(set(a.bus)) != len(a.bus):
        p.error("--bus takes with, without or with,without")
    if a.displays:
        try:
            low, _, high = a.displays.partition("-")
            a.displays = list(range(int(low), int(high or low) + 1))
        except ValueError:
            p.error("--displays takes a range such as 90-160")
        if not a.displays:
            p.error("--displays is empty")
    else:
        a.displays = []
    if any("=" not in e for e in a.kestrune_env):
        p.error("--kestrune-env takes NAME=VALUE")
    a.kestrune_env = dict(e.split("=", 1) for e in a.kestrune_env)
    if (a.kestrune is None) != (a.floor is None):
        p.error("--kestrune and --floor go together")
    return a


def run_meta(args, chromium_flags):
    return {
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "runs": args.runs, "idle_s": args.idle, "settle_s": args.settle,
        "interval_ms": args.interval_ms, "cpu": cpu_model(), "cpus": os.cpu_count(),
        "kernel": platform.release(), "root": IS_ROOT,
        "qtwebengine": package_version("libqt6webenginecore6"),
        "chromium": package_version("chromium"),
        "chromium_flags": chromium_flags,
        "short": args.short,
        "bus": args.bus,
        "kestrune_env": args.kestrune_env,
    }


def interrupted(*_):
    raise KeyboardInterrupt


def main():
    args = parse_args()
    if not args.no_install:
        install_packages(service=args.scenario == "service")
    if args.kestrune:
        kestrune_bin, floor_bin = args.kestrune.resolve(), args.floor.resolve()
    else:
        kestrune_bin, floor_bin = build(args.build_dir.resolve())
    for b in (kestrune_bin, floor_bin):
        if not os.access(b, os.X_OK):
            raise SystemExit(f"bench: {b} is not an executable")

    set_child_subreaper()
    tmp = Path(tempfile.mkdtemp(prefix="kestrune-bench-"))
    helpers = Helpers(tmp)
    # A SIGTERM to the benchmark tears down like Ctrl-C does.
    signal.signal(signal.SIGTERM, interrupted)
    try:
        home = tmp / "home"
        runtime = tmp / "runtime"
        scratch = tmp / "tmp"
        home.mkdir()
        runtime.mkdir(mode=0o700)
        scratch.mkdir()
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QTWEBENGINE_", "QT_", "XDG_", "DBUS_", "WAYLAND_",
                                    "CHROME", "GOOGLE_", "DISPLAY", "XAUTHORITY",
                                    "SESSION_MANAGER"))}
        # Every program writes its caches, any state and its temporary files
        # (Chromium's singleton folder) into this folder only.
        env.update({"HOME": str(home), "XDG_RUNTIME_DIR": str(runtime), "TMPDIR": str(scratch),
                    "XDG_CONFIG_HOME": str(home / ".config"), "XDG_CACHE_HOME": str(home / ".cache"),
                    "XDG_DATA_HOME": str(home / ".local" / "share"), "QT_QPA_PLATFORM": "xcb"})
        helpers.start_display(env, args.displays)
        helpers.start_bus(env)
        helpers.start_server()
        if args.scenario == "service":
            return run_scenario(args, tmp, helpers, env, kestrune_bin, floor_bin,
                                run_meta(args, ["--app=URL"]))
        bench = Bench(args, tmp, helpers, kestrune_bin, floor_bin, env)
        log(f"display {helpers.display}, page on 127.0.0.1:{helpers.port}, "
            f"{args.runs} runs each, idle window {args.idle:g} s")

        results = []
        programs = args.programs
        for program in programs:
            log(f"warm-up: {program}")
            results.append(bench.run(program, "warm-up", args.bus[0]))
            time.sleep(args.gap)
        configurations = [(program, bus) for bus in args.bus for program in programs]
        for n in range(args.runs):
            # Each round starts with the next program and bus, so none always
            # follows the same one.
            k = n % len(configurations)
            order = configurations[k:] + configurations[:k]
            for program, bus in order:
                r = bench.run(program, "measured", bus)
                results.append(r)
                if "failure" not in r:
                    log(f"round {n + 1}/{args.runs} {program} ({bus} bus): "
                        f"window {r['window_ms']:.0f} ms, request {r['request_ms']:.0f} ms, "
                        f"paint {r['fcp_ms']:.0f} ms, PSS {r['peak_pss_mib']:.0f} MiB, "
                        f"idle {r['idle_cpu_ms']:.1f} ms / {r['idle_ctxsw']:.0f} switches, "
                        f"quit {r['quit_ms']:.0f} ms")
                time.sleep(args.gap)

        summaries = {bus: summarise(results, programs, bus) for bus in args.bus}
        summary = summaries[args.bus[0]]
        meta = run_meta(args, bench.chromium_flags)
        if not args.keep:
            for r in results:
                r.pop("output", None)
        args.results.mkdir(parents=True, exist_ok=True)
        table = markdown(summaries, meta, results)
        (args.results / "latest.md").write_text(table)
        (args.results / "latest.json").write_text(
            json.dumps({"meta": meta, "summary": summaries, "runs": results}, indent=1) + "\n")
        chart(summary, meta, args.results / "latest.png", tmp)
        print(table)
        missing = [f"{p} ({bus} bus)" for bus in args.bus for p in programs
                   if summaries[bus][p]["runs"] < args.runs]
        if missing:
            log("runs failed for: " + ", ".join(missing))
            return 1
        return 0
    except KeyboardInterrupt:
        log("interrupted")
        return 130
    finally:
        helpers.stop()
        if args.keep:
            log(f"kept {tmp}")
        else:
            shutil.rmtree(tmp, ignore_errors=True)
