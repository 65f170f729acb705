#!/usr/bin/env python3
"""The manual pages kestrune(1) and kestrune-settings(1) as the build makes
them: man reads them without a warning, lexgrog finds their NAME section,
and kestrune(1) describes every settings key and every environment variable
that the client's sources read.

    tests/packaging/manual_pages.py BUILD_DIR
"""

import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packaging_support as ps  # noqa: E402

BUILD = None

# The environment variables that the client reads, however it asks.
ENVIRONMENT_READ = re.compile(
    r'(?:qgetenv|qEnvironmentVariable(?:IsSet)?|env\.value)\(\s*(?:QStringLiteral\()?"([A-Z_]+)"')


class ManualPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ps.require_tool("man", "man-db")
        ps.require_tool("lexgrog", "man-db")
        cls.source = ps.read_cache(BUILD)["CMAKE_HOME_DIRECTORY"]

    def page(self, name):
        return os.path.join(BUILD, "packaging", "man", name + ".gz")

    def text(self, name):
        p = ps.run(["man", "-l", "-P", "cat", self.page(name)],
                   env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="200"), stderr=subprocess.DEVNULL)
        return p.stdout

    def test_man_reads_them_without_a_warning(self):
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        for name in ps.MAN_PAGES:
            p = ps.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", self.page(name)],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self.assertEqual(p.stderr, "", name)

    def test_lexgrog_finds_the_name(self):
        for name in ps.MAN_PAGES:
            program = name.rsplit(".", 1)[0]
            p = ps.run(["lexgrog", self.page(name)], check_rc=False)
            self.assertEqual(p.returncode, 0, p.stdout)
            self.assertRegex(p.stdout, r': "%s - \S' % re.escape(program), name)

    def test_every_settings_key_is_described(self):
        with open(os.path.join(self.source, "src/core/settingskeys.h"), encoding="utf-8") as f:
            header = f.read()
        # A key's constant is named as the key itself; the file's name and
        # section are not.
        keys = [value for name, value in re.findall(r'constexpr char (\w+)\[\] = "(\w+)";', header)
                if name == value]
        self.assertLessEqual({"DefaultURL", "EnableRightClick", "AuthServerAllowlist",
                              "AuthNegotiateDelegateAllowlist", "AutoSelectCertificateIssuer",
                              "ProxyServer", "ProxyPacUrl", "ProxyBypassList"},
                             set(keys), keys)
        text = self.text("kestrune.1")
        settings = text.split("SETTINGS", 1)[1].split("EXIT STATUS", 1)[0]
        for key in keys:
            self.assertRegex(settings, r"(?m)^\s+%s=" % key, key)

    def test_every_environment_variable_read_is_described(self):
        read = set()
        for folder, _, files in os.walk(os.path.join(self.source, "src")):
            for name in files:
                if name.endswith(".cpp") and not name.endswith("_win.cpp"):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        read |= set(ENVIRONMENT_READ.findall(f.read()))
        self.assertIn("QTWEBENGINE_DICTIONARIES_PATH", read)
        text = self.text("kestrune.1")
        environment = text.split("ENVIRONMENT", 1)[1].split("FILES", 1)[0]
        described = set(re.findall(r"\b[A-Z][A-Z0-9_]{2,}\b", environment))
        self.assertEqual(sorted(read - described), [])

    def test_files_name_the_package_paths(self):
        for name in ps.MAN_PAGES:
            files = self.text(name).split("FILES", 1)[1]
            self.assertIn(ps.settings_file(ps.PACKAGE_PREFIX), files, name)
            self.assertIn(ps.program_folder(ps.PACKAGE_PREFIX) + "/settings.ini", files, name)


if __name__ == "__main__":
    sys.exit(ps.run_main(sys.modules[__name__]))
