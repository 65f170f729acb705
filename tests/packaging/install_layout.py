#!/usr/bin/env python3
"""`cmake --install` of a built tree, into a throwaway DESTDIR: the folder
layout (for the default prefix /usr/local and for the package's /usr), the
links, the menu entry, the icons, the AppStream data and the example
settings, and the client started through the link on the PATH reading the
settings through the link beside its real executable.

    tests/packaging/install_layout.py BUILD_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packaging_support as ps  # noqa: E402

BUILD = None
PREFIX = ps.LOCAL_PREFIX
LIB = ps.program_folder(PREFIX).lstrip("/")
SETTINGS = ps.settings_file(PREFIX).lstrip("/")


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cache = ps.read_cache(BUILD)
        cls.source = cls.cache["CMAKE_HOME_DIRECTORY"]
        cls.tmp = tempfile.mkdtemp(prefix="kestrune-install-")
        # Also when setting up fails, which skips tearDownClass.
        cls.addClassCleanup(shutil.rmtree, cls.tmp, ignore_errors=True)
        cls.root = os.path.join(cls.tmp, "root")
        os.mkdir(cls.root)
        # A strict umask must not make the installed folders private.
        old = os.umask(0o077)
        try:
            cls.log = ps.cmake_install(BUILD, cls.root, prefix=PREFIX)
            cls.usr = os.path.join(cls.tmp, "usr-root")
            os.mkdir(cls.usr)
            cls.usr_log = ps.cmake_install(BUILD, cls.usr, prefix=ps.PACKAGE_PREFIX)
        finally:
            os.umask(old)

    def path(self, rel):
        return os.path.join(self.root, rel)

    def test_default_prefix_is_usr_local(self):
        # A fresh configuration, since a build folder keeps whatever prefix it
        # was first configured with.
        for extra, expected in (([], PREFIX), (["-DCMAKE_INSTALL_PREFIX=/srv/chosen"], "/srv/chosen")):
            with tempfile.TemporaryDirectory(prefix="kestrune-configure-") as d:
                ps.run(["cmake", "-S", self.source, "-B", d, "-DKESTRUNE_BUILD_TESTS=OFF"] + extra)
                self.assertEqual(ps.read_cache(d)["CMAKE_INSTALL_PREFIX"], expected, extra)

    def test_layout(self):
        # The default prefix, and the package's, whose settings file is in /etc.
        for root, prefix, log in ((self.root, PREFIX, self.log), (self.usr, ps.PACKAGE_PREFIX, self.usr_log)):
            found = ps.entries(root)
            self.assertEqual(found, ps.expected_entries(self.cache, prefix), log)
            for rel, kind in found.items():
                mode = os.lstat(os.path.join(root, rel)).st_mode & 0o7777
                if kind in "dx":
                    self.assertEqual(mode, 0o755, "%s has mode %o" % (rel, mode))
                elif kind == "f":
                    self.assertEqual(mode, 0o644, "%s has mode %o" % (rel, mode))
            for link, target in ps.expected_links(prefix).items():
                self.assertEqual(os.readlink(os.path.join(root, link)), target, link)
            with open(os.path.join(root, ps.program_folder(prefix).lstrip("/"), "kestrune"), "rb") as f:
                self.assertEqual(f.read(4), b"\x7fELF")

    def test_links_reach_the_real_files(self):
        for link, real in (("bin/kestrune", LIB + "/kestrune"),
                           ("bin/kestrune-settings", LIB + "/kestrune-settings"),
                           (LIB + "/settings.ini", SETTINGS)):
            if link.startswith("bin/"):
                link = PREFIX.lstrip("/") + "/" + link
            target = os.readlink(self.path(link))
            self.assertFalse(os.path.isabs(target), "a relative link works inside any root: " + target)
            self.assertEqual(os.path.realpath(self.path(link)), os.path.realpath(self.path(real)))

    def test_desktop_entry(self):
        ps.require_tool("desktop-file-validate", "desktop-file-utils")
        entry = self.path(PREFIX.lstrip("/") + "/share/applications/kestrune.desktop")
        p = ps.run(["desktop-file-validate", entry], check_rc=False)
        self.assertEqual((p.returncode, p.stdout.strip()), (0, ""), "desktop-file-validate")
        values = ps.desktop_entry(entry)
        self.assertEqual(values.get("Type"), "Application")
        self.assertEqual(values.get("Name"), "Kestrune")
        self.assertEqual(values.get("Exec", "").split()[0], PREFIX + "/bin/kestrune")
        self.assertEqual(values.get("Icon"), "kestrune")
        self.assertEqual(values.get("Terminal"), "false")

    def test_entry_follows_the_prefix_given_at_install_time(self):
        other = os.path.join(self.tmp, "other")
        os.mkdir(other)
        ps.cmake_install(BUILD, other, prefix="/srv/elsewhere")
        self.assertEqual(ps.entries(other), ps.expected_entries(self.cache, "/srv/elsewhere"))
        values = ps.desktop_entry(os.path.join(other, "srv/elsewhere/share/applications/kestrune.desktop"))
        self.assertEqual(values.get("Exec"), "/srv/elsewhere/bin/kestrune")
        real = os.path.realpath(other)
        for link, target in (("bin/kestrune", "lib/kestrune/kestrune"),
                             ("lib/kestrune/settings.ini", "etc/kestrune/settings.ini")):
            self.assertEqual(os.path.realpath(os.path.join(other, "srv/elsewhere", link)),
                             os.path.join(real, "srv/elsewhere", target))

    def test_spelling_dictionaries(self):
        # Every chosen Hunspell dictionary that the system has is converted,
        # and installed as built, in the engine's format.
        hunspell = self.cache["KESTRUNE_HUNSPELL_DIR"]
        present = [name for name in self.cache["KESTRUNE_SPELL_LANGUAGES"].split(";")
                   if os.path.isfile(os.path.join(hunspell, name + ".dic"))
                   and os.path.isfile(os.path.join(hunspell, name + ".aff"))]
        self.assertEqual(ps.spelling_dictionaries(self.cache), present)
        built = os.path.join(BUILD, "src", "qtwebengine_dictionaries")
        for language in present:
            with open(self.path("%s/%s.bdic" % (ps.dictionary_folder(PREFIX), language)), "rb") as f:
                installed = f.read()
            self.assertEqual(installed[:4], b"BDic", language)
            with open(os.path.join(built, language + ".bdic"), "rb") as f:
                self.assertEqual(installed, f.read(), language)

    def test_icons(self):
        for size in ps.ICON_SIZES:
            png = self.path(PREFIX.lstrip("/") + "/share/icons/hicolor/%dx%d/apps/kestrune.png" % (size, size))
            # 8 bits per channel with alpha: 32 bits a pixel.
            self.assertEqual(ps.png_header(png), (size, size, 8, 6), png)

    def test_scalable_icon_looks_like_the_bitmaps(self):
        ps.require_tool("rsvg-convert", "librsvg2-bin")
        ps.require_tool("compare", "imagemagick")
        icons = PREFIX.lstrip("/") + "/share/icons/hicolor"
        svg = self.path(icons + "/scalable/apps/kestrune.svg")
        for size in ps.ICON_SIZES:
            png = self.path(icons + "/%dx%d/apps/kestrune.png" % (size, size))
            drawn = os.path.join(self.tmp, "svg-%d.png" % size)
            ps.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", drawn, svg])
            p = ps.run(["compare", "-metric", "RMSE", drawn, png, "null:"], check_rc=False)
            m = re.search(r"\(([0-9.e+-]+)\)", p.stdout)
            self.assertIsNotNone(m, p.stdout)
            # Edge antialiasing differs a little; a different picture (such as
            # the white mark alone) is off by about half the range.
            self.assertLess(float(m.group(1)), 0.03, "%d px: %s" % (size, p.stdout))

    def test_appstream(self):
        ps.require_tool("appstreamcli", "appstream")
        # The tree check also finds the menu entry that the data names.
        p = ps.run(["appstreamcli", "validate-tree", "--no-net", self.usr], check_rc=False)
        self.assertEqual(p.returncode, 0, p.stdout)
        meta = self.path(PREFIX.lstrip("/") + "/share/metainfo/%s.metainfo.xml" % ps.APPSTREAM_ID)
        with open(meta, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("<id>%s</id>" % ps.APPSTREAM_ID, text)
        self.assertIn('<launchable type="desktop-id">kestrune.desktop</launchable>', text)
        releases = re.findall(r'<release version="([^"]+)"', text)
        self.assertTrue(releases, "no release in the AppStream data")
        self.assertEqual(releases[0], self.cache["CMAKE_PROJECT_VERSION"],
                         "the newest release listed is not the project's version")

    def test_example_settings_change_nothing_until_edited(self):
        with open(self.path(SETTINGS), encoding="utf-8") as f:
            lines = [l.strip() for l in f]
        active = [l for l in lines if l and not l.startswith(";")]
        self.assertEqual(active, ["[Browser]"], "only the header may be active")
        host = self.cache["KESTRUNE_SERVICE_HOST"]
        self.assertIn(";DefaultURL=https://%s/login" % host, lines)
        self.assertIn(";EnableRightClick=0", lines)

    def test_installing_again_keeps_edited_settings(self):
        again = os.path.join(self.tmp, "again")
        os.mkdir(again)
        ps.cmake_install(BUILD, again, prefix=PREFIX)
        settings = os.path.join(again, SETTINGS)
        edited = ps.enable_start_page(settings, "http://127.0.0.1:9/kept")
        ps.cmake_install(BUILD, again, prefix=PREFIX)
        with open(settings, encoding="utf-8") as f:
            self.assertEqual(f.read(), edited)

    def test_started_through_the_link_reads_the_settings_beside_the_executable(self):
        ps.require_display()
        ps.require_tool("xdotool", "xdotool")
        ps.require_tool("xprop", "x11-utils")
        run = os.path.join(self.tmp, "run")
        shutil.copytree(self.root, run, symlinks=True)
        server = ps.LoopbackServer()
        decoys = []
        try:
            ps.enable_start_page(os.path.join(run, SETTINGS), server.url("/beside-executable"))
            # Where a client that looked in the wrong place would find settings:
            # beside the link, and in the working directory.
            work = os.path.join(self.tmp, "work")
            os.mkdir(work)
            bin_folder = os.path.join(run, PREFIX.lstrip("/"), "bin")
            for folder, path in ((bin_folder, "/beside-link"), (work, "/working-directory")):
                decoy = os.path.join(folder, "settings.ini")
                with open(decoy, "w", encoding="utf-8") as f:
                    f.write("[Browser]\nDefaultURL=%s\n" % server.url(path))
                decoys.append(path)

            client = ps.Client([os.path.join(bin_folder, "kestrune")], cwd=work)
            try:
                self.assertTrue(server.wait_for("/beside-executable"),
                                "asked: %s; output: %s" % (server.paths, client.text()))
                window = client.window()
                self.assertIsNotNone(window, "no main window")
                # Docks match the window to its menu entry by this class.
                wm_class = ps.run(["xprop", "-id", window, "WM_CLASS"]).stdout
                entry = ps.desktop_entry(os.path.join(run, PREFIX.lstrip("/"), "share/applications/kestrune.desktop"))
                self.assertIn('"%s"' % entry["StartupWMClass"], wm_class)
                self.assertEqual(client.end(), 0, client.text())
            finally:
                client.close()
            for path in decoys:
                self.assertEqual(server.count(path), 0, "settings read from the wrong folder: " + path)
        finally:
            server.close()


if __name__ == "__main__":
    sys.exit(ps.run_main(sys.modules[__name__]))
