#!/usr/bin/env python3
"""Compiles the client's Windows-only Qt files (src/*/NAME_win.cpp) for
syntax with MinGW-w64 against this machine's Qt headers: the MSVC build that
links them cannot run here, and a mistake in them would otherwise show only
there. Skips (77) without MinGW-w64.

    qt_glue.py --source SRC --qt-include DIR[;DIR...] --service-host HOST
"""
import argparse
import pathlib
import shutil
import subprocess
import sys

COMPILER = "x86_64-w64-mingw32-g++"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--qt-include", required=True)
    parser.add_argument("--service-host", required=True)
    args = parser.parse_args()
    if shutil.which(COMPILER) is None:
        print(f"qt_glue: no {COMPILER}; skipped")
        return 77
    src = pathlib.Path(args.source) / "src"
    files = sorted(p for p in src.glob("*/*_win.cpp") if p.parent.name != "win")
    if not files:
        print("qt_glue: no Windows-only Qt files found")
        return 1
    includes = [f"-I{d}" for d in args.qt_include.split(";") if d]
    failed = 0
    for path in files:
        done = subprocess.run(
            [COMPILER, "-std=c++17", "-fsyntax-only", "-DUNICODE", "-D_UNICODE",
             f'-DKESTRUNE_SERVICE_HOST="{args.service_host}"',
             '-DKESTRUNE_EXECUTABLE_SUFFIX=".exe"', f"-I{src}", *includes, str(path)],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        name = path.relative_to(src)
        if done.returncode == 0:
            print(f"ok: {name}")
        else:
            failed += 1
            errors = [line for line in done.stdout.splitlines() if "error" in line]
            print(f"FAILED: {name}\n" + "\n".join(errors[:20]))
    print(f"qt_glue: {len(files) - failed} of {len(files)} files compile")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
