"""The working-hour scenario: Jupyter Notebook on 127.0.0.1, a warm-up run
of each program, measured rounds of work, cold starts, and (with --long) the
three programs left open side by side for half an hour."""
import json
import threading
import time

from .common import log
from .helpers import Helpers
from .jupyter import Jupyter
from .report import chart, package_version
from .service import TYPING_DELAY_MS, ServiceBench, drop_page_cache
from .servicereport import SERVICE_FIGURES, markdown, summaries


RETRIES = 2


def rotated(items, n):
    k = n % len(items)
    return items[k:] + items[:k]


def long_runs(bench, args, tmp, env, programs):
    """One run of each program at once, each on a display of its own, held open."""
    desks, results, threads = [], {}, []
    try:
        for program in programs:
            desk = Helpers(tmp / f"desk-{program}")
            desk.tmp.mkdir()
            desks.append(desk)
            desk_env = dict(env)
            desk.start_display(desk_env, args.displays)
            desk.start_bus(desk_env)

            def one(program=program, desk=desk, desk_env=desk_env):
                runs = results.setdefault(program, [])
                while len(runs) <= RETRIES and (not runs or "failure" in runs[-1]):
                    runs.append(bench.run(program, "long", desk=desk, env=desk_env,
                                          hold_s=args.long * 60))
            threads.append(threading.Thread(target=one, daemon=True))
        log(f"left open: {', '.join(programs)} at once for {args.long:g} minutes")
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        for desk in desks:
            desk.stop()
    return [r for p in programs for r in results.get(p, [])]


def run_scenario(args, tmp, helpers, env, kestrune_bin, floor_bin, meta):
    jupyter = Jupyter(tmp, env, f"http://127.0.0.1:{helpers.port}/mark")
    try:
        jupyter.start()
        meta["frontend"] = "classic" if jupyter.classic else "Notebook 7"
        log(f"Jupyter Notebook ({meta['frontend']}) on 127.0.0.1:{jupyter.port}")
        bench = ServiceBench(args, tmp, helpers, jupyter, kestrune_bin, floor_bin, env)
        programs = args.programs
        results = []

        def record(r):
            results.append(r)
            if "failure" not in r:
                figures = ", ".join(f"{k} {r[k]:.0f}" for k in (
                    "ready_ms", "cold_ready_ms", "pss_after_use_mib", "idle_cpu_ms_per_min",
                    "quit_ms", "growth_pct") if k in r)
                log(f"{r['label']} {r['program']}: {figures}")
            return r

        def run(program, label, **kw):
            # A run that fails (the report lists it) is done again, twice at most.
            for _ in range(RETRIES + 1):
                if "failure" not in record(bench.run(program, label, **kw)):
                    return

        for program in programs:
            record(bench.run(program, "warm-up"))
        for n in range(args.runs):
            for program in rotated(programs, n):
                run(program, "measured")
                time.sleep(args.gap)
        why_not = drop_page_cache() if args.cold_runs else "no cold runs asked for"
        if why_not:
            log(f"cold starts: the page cache cannot be dropped here ({why_not}); none measured")
        else:
            for n in range(args.cold_runs):
                for program in rotated(programs, n):
                    run(program, "cold", cold=True)
                    time.sleep(args.gap)
        if args.long:
            for r in long_runs(bench, args, tmp, env, programs):
                record(r)
    finally:
        jupyter.stop()

    meta.update({"service": "Jupyter Notebook", "notebook": package_version("python3-notebook"),
                 "pages": args.pages, "cold_runs": args.cold_runs if not why_not else 0,
                 "cache_dropped": not why_not, "cache_note": why_not, "long_min": args.long,
                 "typing_delay_ms": TYPING_DELAY_MS})
    sums = summaries(results, programs)
    table = markdown(sums, meta, results, programs)
    args.results.mkdir(parents=True, exist_ok=True)
    (args.results / "service.md").write_text(table)
    (args.results / "service.json").write_text(
        json.dumps({"meta": meta, "summary": sums, "runs": results}, indent=1) + "\n")
    chart(sums["runs"], meta, args.results / "service.png", tmp, SERVICE_FIGURES,
          "Kestrune on Jupyter Notebook: medians as a ratio of the floor's and of Chromium's "
          f"({meta['date']}, {meta['runs']} runs each)")
    print(table)
    missing = [p for p in programs if sums["runs"][p]["runs"] < args.runs + meta["cold_runs"]
               or (args.long and not sums["long"][p]["runs"])]
    if missing:
        log("runs failed for: " + ", ".join(missing))
        return 1
    return 0
