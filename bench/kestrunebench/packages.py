"""The Debian packages the benchmark needs, and the build of what it measures."""
import os
import subprocess
import sys

from .common import IS_ROOT, REPO, log


BENCH_PACKAGES = ["xvfb", "xauth", "openbox", "x11-utils", "procps", "dbus-daemon", "chromium",
                  "gnuplot-nox"]


def installed(package):
    r = subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return "install ok installed" in r.stdout


def install_packages(service=False):
    subprocess.run([str(REPO / "scripts" / "install-deps")] + (["--bench"] if service else []),
                   check=True)
    missing = [p for p in BENCH_PACKAGES if not installed(p)]
    if not missing:
        return
    # Without a terminal to ask for a password on, sudo must fail rather than wait.
    sudo = [] if IS_ROOT else (["sudo"] if sys.stdin.isatty() else ["sudo", "-n"])
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    log("installing", " ".join(missing))
    subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "--no-install-recommends"] + missing,
                   check=True, env=env)


def build(build_dir):
    if not (build_dir / "CMakeCache.txt").exists():
        subprocess.run(["cmake", "-S", str(REPO), "-B", str(build_dir),
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DKESTRUNE_BUILD_TESTS=OFF"],
                       check=True, stdout=subprocess.DEVNULL)
    else:
        cache = (build_dir / "CMakeCache.txt").read_text(errors="replace")
        kind = next((l.split("=", 1)[1] for l in cache.splitlines()
                     if l.startswith("CMAKE_BUILD_TYPE:")), "")
        if kind not in ("Release", "RelWithDebInfo", "MinSizeRel"):
            log(f"warning: {build_dir} is a '{kind or 'unset'}' build; figures of an "
                "unoptimised build say little")
    subprocess.run(["cmake", "--build", str(build_dir), "-j", str(os.cpu_count() or 2),
                    "--target", "kestrune", "kestrune-floor"],
                   check=True, stdout=subprocess.DEVNULL)
    return build_dir / "src" / "kestrune", build_dir / "bench" / "kestrune-floor"
