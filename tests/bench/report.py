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
    for f in failures:
        print("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
