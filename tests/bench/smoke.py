#!/usr/bin/env python3
"""The benchmark runs end to end in its short mode and writes its table: one row
per program, each cell a number. No figure is judged here; that is the
benchmark's job, not a test's.

    smoke.py --kestrune BIN --floor BIN
"""
import argparse
import re
import subprocess
import sys
import tempfile
from pathlib import Path

BENCH_RUN = Path(__file__).resolve().parents[2] / "bench" / "run"
NUMBER_CELL = re.compile(r"^-?[\d ]+(\.\d+)? \(-?[\d ]+(\.\d+)?–-?[\d ]+(\.\d+)?\)$")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--kestrune", required=True)
    p.add_argument("--floor", required=True)
    args = p.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="kestrune-bench-smoke-") as results:
        run = subprocess.run([sys.executable, str(BENCH_RUN), "--short", "--kestrune", args.kestrune,
                              "--floor", args.floor, "--results", results],
                             stdin=subprocess.DEVNULL)
        if run.returncode != 0:
            failures.append(f"bench/run --short exited with {run.returncode}")
        table = Path(results) / "latest.md"
        if not table.is_file():
            failures.append(f"{table} was not written")
        else:
            text = table.read_text()
            print(text)
            for program in ("Kestrune", "floor", "Chromium"):
                row = next((l for l in text.splitlines() if l.startswith(f"| **{program}** |")), None)
                if row is None:
                    failures.append(f"no row for {program}")
                    continue
                cells = [c.strip() for c in row.strip().strip("|").split("|")[1:]]
                bad = [c for c in cells if not NUMBER_CELL.match(c)]
                if len(cells) < 6 or bad:
                    failures.append(f"{program}'s row has cells that are not figures: {bad or cells}")
            if not (Path(results) / "latest.png").is_file():
                failures.append("the chart was not written")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
