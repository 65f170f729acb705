#!/usr/bin/env python3
"""kestrune-settings, the Linux build: what it prints for each settings file of
the shared tables (with and without --check), for the settings.ini beside it, for a relative path, and
that it prints every value the client reads (the variables of settings.h).

    settings_tool.py --tool PATH --settings-header src/settings/settings.h --service-host HOST
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import settings_cases  # noqa: E402
import toolcheck  # noqa: E402


def client_keys(header):
    """The settings the client reads: the variables settings.h declares."""
    with open(header, encoding="utf-8") as f:
        return re.findall(r"^extern\s+(?:QString|bool)\s+(\w+)\s*;", f.read(), re.M)


def run(tool, args=(), cwd=None):
    return subprocess.run([tool, *args], cwd=cwd, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--settings-header", required=True)
    parser.add_argument("--service-host", required=True)
    args = parser.parse_args()
    default_url = "https://%s/login" % args.service_host
    keys = client_keys(args.settings_header)
    results = toolcheck.Results()
    results.check("settings.h declares the settings the tool prints",
                  {"DefaultURL", "EnableRightClick"} <= set(keys), repr(keys))

    with tempfile.TemporaryDirectory(prefix="kestrune-settings-tool-") as work:
        for i, (name, content, expected) in enumerate(settings_cases.cases(default_url)):
            folder = os.path.join(work, "case%d" % i)
            os.mkdir(folder)
            path = settings_cases.write_case(folder, content)
            done = run(args.tool, [path])
            results.check("exit code 0, nothing on stderr: " + name,
                          done.returncode == 0 and not done.stderr, repr(done))
            results.expect_json(name, done.stdout, expected, keys)
        for i, (name, content, code, lines) in enumerate(settings_cases.check_cases()):
            folder = os.path.join(work, "check%d" % i)
            os.mkdir(folder)
            path = settings_cases.write_case(folder, content)
            results.expect_findings("--check: " + name, run(args.tool, ["--check", path]), code,
                                    lines, path)

        # Beside the tool, as an installed copy finds it, whatever the working directory.
        beside = os.path.join(work, "installed")
        os.mkdir(beside)
        tool = os.path.join(beside, "kestrune-settings")
        shutil.copy2(args.tool, tool)
        with open(os.path.join(beside, "settings.ini"), "wb") as f:
            f.write(b"[Browser]\nDefaultURL=https://beside.test/\nEnableDownloads=1\n")
        elsewhere = os.path.join(work, "elsewhere")
        os.mkdir(elsewhere)
        with open(os.path.join(elsewhere, "settings.ini"), "wb") as f:
            f.write(b"[Browser]\nDefaultURL=https://decoy.test/\n")
        expected = {"DefaultURL": "https://beside.test/", "EnableRightClick": False,
                    "EnableDownloads": True, "EnableNotifications": False,
                    "EnableCamera": False, "EnableMicrophone": False,
                    "EnableScreenSharing": False, "EnableClipboardRead": False,
                    "AuthServerAllowlist": "", "AuthNegotiateDelegateAllowlist": "",
                    "AutoSelectCertificateIssuer": "", "ServiceHosts": "",
                    "ProxyServer": "", "ProxyPacUrl": "", "ProxyBypassList": ""}
        results.expect_json("settings.ini beside the tool, not the working directory's",
                            run(tool, cwd=elsewhere).stdout, expected)
        link = os.path.join(elsewhere, "kestrune-settings")
        os.symlink(tool, link)
        results.expect_json("started through a link: the file beside the real executable",
                            run(link, cwd=elsewhere).stdout, expected)
        results.expect_json("a relative path is the working directory's",
                            run(tool, ["settings.ini"], cwd=elsewhere).stdout,
                            {"DefaultURL": "https://decoy.test/", "EnableRightClick": False,
                             "EnableDownloads": False, "EnableNotifications": False,
                             "EnableCamera": False, "EnableMicrophone": False,
                             "EnableScreenSharing": False, "EnableClipboardRead": False,
                             "AuthServerAllowlist": "", "AuthNegotiateDelegateAllowlist": "",
                             "AutoSelectCertificateIssuer": "", "ServiceHosts": "",
                             "ProxyServer": "", "ProxyPacUrl": "", "ProxyBypassList": ""})
        with open(os.path.join(beside, "settings.ini"), "wb") as f:
            f.write(b"[Browser]\nEnableDownloads=yes\n")
        results.expect_findings("--check of the settings.ini beside the tool", run(tool, ["--check"], cwd=elsewhere), 1,
                                ["{file}:2: EnableDownloads=yes is not a 32-bit integer; the client uses 0 (off)"],
                                os.path.join(beside, "settings.ini"))
        # A password in the start URL is found where others can read the file, never shown.
        secret = os.path.join(work, "secret")
        os.mkdir(secret)
        path = os.path.join(secret, "settings.ini")
        with open(path, "wb") as f:
            f.write(b"[Browser]\nDefaultURL=https://alice:pa55@a.test/\n")
        for mode, lines in ((0o644, ["{file}:2: DefaultURL holds a password (user:password@) in a "
                                     "file that others can read; the client uses it, and so may "
                                     "anyone who reads the file"]), (0o600, [])):
            os.chmod(path, mode)
            done = run(tool, ["--check", path])
            results.expect_findings("--check: a password in the start URL, mode %o" % mode, done,
                                    1 if lines else 0, lines, path)
            results.check("--check never shows the password, mode %o" % mode,
                          b"pa55" not in done.stdout, repr(done.stdout))
        for bad in (["a", "b"], ["--help"], ["--check", "a", "b"], ["--check", "--check"]):
            done = run(tool, bad, cwd=elsewhere)
            results.check("usage error for %r: exit code 2, usage on stderr, nothing on stdout" % bad,
                          done.returncode == 2 and b"usage" in done.stderr and not done.stdout,
                          repr(done))
    return results.close()


if __name__ == "__main__":
    sys.exit(main())
