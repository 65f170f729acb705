#!/usr/bin/env python3
"""The benchmark's report code, on the results stored in bench/results (one
folder per release): from a run's raw figures it gives again the medians and
the table, target verdicts included, that were written with them. A change to the report code that alters a figure, a ratio
or a verdict shows here without a run of the benchmark.

    report.py
"""
import json
import sys
from pathlib import Path

BENCH = Path(__file__).resolve().parents[2] / "bench"
sys.path.insert(0, str(BENCH))

from kestrunebench.report import markdown, summarise  # noqa: E402
from kestrunebench import servicereport  # noqa: E402


def check_service(failures):
    """The same for the working-session scenario's service.json files."""
    for path in sorted(BENCH.glob("results/**/service.json")):
        folder = path.parent.relative_to(BENCH / "results").as_posix()
        name = "host's release" if folder == "." else folder
        data = json.loads(path.read_text())
        meta, summary, runs = data["meta"], data["summary"], data["runs"]
        programs = list(summary["runs"])
        if servicereport.summaries(runs, programs) != summary:
            failures.append(f"{name}: the service run's medians differ from the stored summary")
        table = servicereport.markdown(summary, meta, runs, programs)
        if table != path.with_suffix(".md").read_text():
            failures.append(f"{name}: the table made from the stored results differs from service.md")
        print(f"{name}: service scenario, {len(runs)} runs, "
              f"{table.count(', met') + table.count('not met')} targets")


def main():
    stored = sorted(BENCH.glob("results/**/latest.json"))
    failures = []
    if not stored:
        failures.append("no stored results in bench/results")
    for path in stored:
        folder = path.parent.relative_to(BENCH / "results").as_posix()
        name = "host's release" if folder == "." else folder
        data = json.loads(path.read_text())
        meta, summary, runs = data["meta"], data["summary"], data["runs"]
        programs = list(summary[meta["bus"][0]])
        again = {bus: summarise(runs, programs, bus) for bus in meta["bus"]}
        if again != summary:
            failures.append(f"{name}: the medians of the stored runs differ from the stored summary")
        table = markdown(summary, meta, runs)
        if table != path.with_suffix(".md").read_text():
            failures.append(f"{name}: the table made from the stored results differs from latest.md")
        print(f"{name}: {len(runs)} runs, {table.count(', met') + table.count('not met')} targets")
    check_service(failures)
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
