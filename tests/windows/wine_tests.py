#!/usr/bin/env python3
"""The client's Windows units, the Windows kestrune-settings and the resource
script, compiled with MinGW-w64 (warnings as errors) and run under Wine:

1. builds tests/windows/mingw into BUILD;
2. runs kestrune-wintests.exe, the units' own tests (the profile reader, the
   executable's folder, the show request, the session-end messages, the
   system's error texts, the resources), from another working directory;
3. cmd's "start /min", "start /max" and a plain "start" read back by the
   started program;
4. the Windows kestrune-settings against the tables the Linux build is held
   to (with and without --check), against the Linux build itself, beside
   itself and on a relative path.

Wine runs headless in a private prefix (a temporary folder) with its null
display driver, which gives real windows and window procedures without an X
server, and the wineserver it started is ended afterwards. Without MinGW-w64
or Wine the test is skipped (exit code 77), except under CI, where
scripts/install-deps has installed them; on a release whose archive has no
Wine (Debian testing at times) only the build runs, and the test is skipped.

    wine_tests.py --source SRC --build BUILD --linux-tool PATH --service-host HOST [--cmake CMAKE]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_cases  # noqa: E402
import toolcheck  # noqa: E402

SKIP = 77
MINGW = ["x86_64-w64-mingw32-g++", "x86_64-w64-mingw32-windres"]
WINE = ["wine", "wineserver"]
# Debian 13 keeps wineserver off the PATH, beside Wine's own programs.
WINE_PROGRAMS = "/usr/lib/wine"


def find_wine_tool(name):
    return shutil.which(name) or shutil.which(name, path=WINE_PROGRAMS)


def skip_or_fail(message):
    """Skipped where the tools may be missing; under CI, which installs them, a failure."""
    if os.environ.get("CI"):
        print("FAIL: " + message)
        return 1
    print("SKIP: " + message)
    return SKIP


def release_has(package):
    """Whether this system's package lists offer package."""
    try:
        done = subprocess.run(["apt-cache", "policy", package], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    except OSError:
        return False
    return any(l.strip().startswith("Candidate:") and "(none)" not in l
               for l in done.stdout.decode(errors="replace").splitlines())


def windows_path(path):
    """Wine's name for a path of this machine: its Z: drive is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    def __init__(self, prefix):
        self.env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.env.update({
            "WINEPREFIX": prefix,
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer, no menu entries written for the user.
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            "XDG_CACHE_HOME": os.path.join(prefix, "cache"),
            "XDG_DATA_HOME": os.path.join(prefix, "data"),
            "XDG_CONFIG_HOME": os.path.join(prefix, "config"),
        })

    def run(self, args, cwd=None, timeout=300):
        # Debian's wine64 loader is not position independent and sits at
        # 0x7d000000; since Linux 6.10 its heap starts anywhere in the 1 GiB
        # above it, and about one process in a thousand then finds its heap
        # over the shared user data page at 0x7ffe0000 and dies with exit
        # code 1 before main ("failed to map the shared user data").
        # Without address randomization the heap sits right after the loader.
        return subprocess.run(["setarch", "-R", "wine", *args], cwd=cwd, env=self.env,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=timeout)

    def start(self):
        """Makes the prefix and switches it to the null display driver."""
        for step in (["wineboot", "--init"],
                     ["reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics", "/d", "null", "/f"]):
            done = self.run(step)
            if done.returncode != 0:
                raise RuntimeError("wine %s failed: %s" % (" ".join(step), done.stderr.decode(errors="replace")))
        # The prefix's first processes came up with the old driver.
        self.stop()

    def stop(self):
        subprocess.run([find_wine_tool("wineserver"), "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run([find_wine_tool("wineserver"), "-w"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def build(cmake, source, build_dir, host):
    configure = [cmake, "-S", os.path.join(source, "tests/windows/mingw"), "-B", build_dir,
                 "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(source, "tests/windows/mingw/toolchain.cmake"),
                 "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DKESTRUNE_SERVICE_HOST=" + host]
    for step in (configure, [cmake, "--build", build_dir, "-j%d" % (os.cpu_count() or 1)]):
        done = subprocess.run(step, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
        print(done.stdout.decode(errors="replace"))
        if done.returncode != 0:
            return False
    return True


def unit_tests(wine, exe, work, results):
    """kestrune-wintests.exe, from a working directory of its own."""
    cwd = os.path.join(work, "unit-cwd")
    os.mkdir(cwd)
    done = wine.run([exe], cwd=cwd)
    output = done.stdout.decode(errors="replace")
    print(output, end="")
    closing = [l for l in output.splitlines() if l.endswith(" failed") and " passed, " in l]
    ran = False
    if closing:
        passed, failed = (int(p.split()[0]) for p in closing[-1].split(", "))
        results.passed += passed
        results.failed += failed
        ran = passed > 0
    results.check("kestrune-wintests.exe ran to its end, exit code 0",
                  ran and done.returncode == 0, "exit code %d\n%s" % (done.returncode, done.stderr.decode(errors="replace")))


def start_requests(wine, exe, work, results):
    """cmd's start with /min, /max and neither, read back by the started program."""
    def expected_request(show):  # only SW_SHOWMAXIMIZED and SW_SHOWMINNOACTIVE count
        return {3: "Maximized", 7: "MinimizedWithoutActivation"}.get(show, "Normal")

    for switch, shows in (("/max", {3}), ("/min", {2, 7}), (None, {1})):
        report = os.path.join(work, "show%s.txt" % (switch or "").replace("/", "-"))
        args = ["cmd", "/c", "start", "/wait"] + ([switch] if switch else []) + \
            [windows_path(exe), "--report-show-request", windows_path(report)]
        done = wine.run(args, cwd=work)
        try:
            with open(report) as f:
                request, flag, show = f.read().split()
        except (OSError, ValueError):
            results.check("start %s: the program reports its show request" % switch, False, repr(done))
            continue
        show = int(show)
        results.check("start %s: show command %d passed, read back as %s" % (switch, show, request),
                      flag == "1" and show in shows and request == expected_request(show),
                      "flag %s, show %d, request %s" % (flag, show, request))


def settings_tool(wine, exe, linux_tool, host, work, results):
    default_url = "https://%s/login" % host
    keys = ["DefaultURL", "EnableRightClick", "EnableDownloads", "EnableNotifications",
            "EnableCamera", "EnableMicrophone", "EnableScreenSharing", "EnableClipboardRead",
            "AuthServerAllowlist", "AuthNegotiateDelegateAllowlist",
            "AutoSelectCertificateIssuer", "ServiceHosts",
            "ProxyServer", "ProxyPacUrl", "ProxyBypassList"]
    for i, (name, content, expected) in enumerate(settings_cases.cases(default_url)):
        folder = os.path.join(work, "tool%d" % i)
        os.mkdir(folder)
        path = settings_cases.write_case(folder, content)
        done = wine.run([exe, windows_path(path)], cwd=folder)
        results.check("windows kestrune-settings, exit code 0: " + name, done.returncode == 0, repr(done))
        results.expect_json("windows kestrune-settings: " + name, done.stdout, expected, keys)
        linux = subprocess.run([linux_tool, path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=60)
        results.check("the Linux build prints the same: " + name,
                      linux.stdout.splitlines() == done.stdout.splitlines(),
                      "linux:   %r\nwindows: %r" % (linux.stdout, done.stdout))

    for i, (name, content, code, lines) in enumerate(settings_cases.check_cases()):
        folder = os.path.join(work, "check%d" % i)
        os.mkdir(folder)
        path = settings_cases.write_case(folder, content)
        results.expect_findings("windows kestrune-settings --check: " + name,
                                wine.run([exe, "--check", windows_path(path)], cwd=folder), code,
                                lines, windows_path(path))

    beside = os.path.join(work, "installed")
    os.mkdir(beside)
    copy = os.path.join(beside, "kestrune-settings.exe")
    shutil.copy2(exe, copy)
    with open(os.path.join(beside, "settings.ini"), "wb") as f:
        f.write(b"[Browser]\r\nDefaultURL=https://beside.test/\r\nEnableRightClick=1\r\n")
    elsewhere = os.path.join(work, "elsewhere")
    os.mkdir(elsewhere)
    with open(os.path.join(elsewhere, "settings.ini"), "wb") as f:
        f.write(b"[Browser]\r\nDefaultURL=https://decoy.test/\r\n")
    results.expect_json("windows kestrune-settings: settings.ini beside it, not the working directory's",
                        wine.run([windows_path(copy)], cwd=elsewhere).stdout,
                        {"DefaultURL": "https://beside.test/", "EnableRightClick": True,
                         "EnableDownloads": False, "EnableNotifications": False,
                         "EnableCamera": False, "EnableMicrophone": False,
                         "EnableScreenSharing": False, "EnableClipboardRead": False,
                         "AuthServerAllowlist": "", "AuthNegotiateDelegateAllowlist": "",
                         "AutoSelectCertificateIssuer": "", "ServiceHosts": "",
                         "ProxyServer": "", "ProxyPacUrl": "", "ProxyBypassList": ""})
    results.expect_json("windows kestrune-settings: a relative path is the working directory's",
                        wine.run([windows_path(copy), "settings.ini"], cwd=elsewhere).stdout,
                        {"DefaultURL": "https://decoy.test/", "EnableRightClick": False,
                         "EnableDownloads": False, "EnableNotifications": False,
                         "EnableCamera": False, "EnableMicrophone": False,
                         "EnableScreenSharing": False, "EnableClipboardRead": False,
                         "AuthServerAllowlist": "", "AuthNegotiateDelegateAllowlist": "",
                         "AutoSelectCertificateIssuer": "", "ServiceHosts": "",
                         "ProxyServer": "", "ProxyPacUrl": "", "ProxyBypassList": ""})
    with open(os.path.join(beside, "settings.ini"), "wb") as f:
        f.write(b"[Browser]\r\nEnableDownloads=yes\r\n")
    results.expect_findings("windows kestrune-settings --check of the settings.ini beside it",
                            wine.run([windows_path(copy), "--check"], cwd=elsewhere), 1,
                            ["{file}:2: EnableDownloads=yes is not a 32-bit integer; the client uses 0 (off)"],
                            windows_path(os.path.join(beside, "settings.ini")))
    for bad in (["a", "b"], ["--check", "a", "b"]):
        done = wine.run([windows_path(copy), *bad], cwd=elsewhere)
        results.check("windows kestrune-settings: usage error for %r, exit code 2" % bad,
                      done.returncode == 2 and b"usage" in done.stderr and not done.stdout, repr(done))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--linux-tool", required=True)
    parser.add_argument("--service-host", required=True)
    parser.add_argument("--cmake", default="cmake")
    args = parser.parse_args()

    missing = [t for t in MINGW if not shutil.which(t)]
    if missing:
        return skip_or_fail("MinGW-w64 missing (%s): scripts/install-deps --test installs it"
                            % ", ".join(missing))
    if not build(args.cmake, os.path.abspath(args.source), os.path.abspath(args.build), args.service_host):
        print("FAIL: the MinGW-w64 build failed")
        print("0 passed, 1 failed")
        return 1
    missing = [t for t in WINE if not find_wine_tool(t)]
    if missing:
        if not release_has("wine"):
            # Debian testing drops Wine at times; the build above still counts.
            print("SKIP: built with MinGW-w64 without a warning, but this release's archive "
                  "has no Wine to run the programs")
            return SKIP
        return skip_or_fail("Wine missing (%s): scripts/install-deps --test installs it"
                            % ", ".join(missing))

    results = toolcheck.Results()
    work = tempfile.mkdtemp(prefix="kestrune-wine-")
    wine = Wine(os.path.join(work, "prefix"))
    try:
        wine.start()
        unit_tests(wine, os.path.join(args.build, "kestrune-wintests.exe"), work, results)
        start_requests(wine, os.path.join(args.build, "kestrune-wintests.exe"), work, results)
        settings_tool(wine, os.path.join(args.build, "tools", "kestrune-settings.exe"),
                      args.linux_tool, args.service_host, work, results)
    finally:
        wine.stop()
        shutil.rmtree(work, ignore_errors=True)
    return results.close()


if __name__ == "__main__":
    sys.exit(main())
