#!/usr/bin/env python3
"""The Debian package that CPack makes of a built tree: its control data, its
dependencies as computed from the binary, its changelog, lintian's verdict,
and its life in a throwaway dpkg root (dpkg --root): install, start through
the link and through the menu entry's command, upgrade keeping an edited
/etc/kestrune/settings.ini, remove, purge.

    tests/packaging/deb_package.py BUILD_DIR

Runs as root or as any user: dpkg --root needs no privileges for a package
without maintainer scripts (--force-not-root lets dpkg try). The system's own
dpkg database is only read, to tell dpkg which dependencies are installed.
"""

import gzip
import hashlib
import json
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packaging_support as ps  # noqa: E402

BUILD = None
PREFIX = ps.PACKAGE_PREFIX
SETTINGS = ps.settings_file(PREFIX)
BINARIES = ("kestrune", "kestrune-settings")


def binary(tree, name):
    return os.path.join(tree, ps.program_folder(PREFIX).lstrip("/"), name)


def cpack(build_dir, out_dir, version=None):
    args = ["cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir]
    if version:
        args += ["-R", version]
    ps.run(args, timeout=300)
    debs = [f for f in os.listdir(out_dir) if f.endswith(".deb")]
    ps.check(len(debs) == 1, "cpack made %s in %s" % (debs, out_dir))
    return os.path.join(out_dir, debs[0])


def changelog_version(deb):
    """The version that the package's changelog.Debian.gz gives its newest entry."""
    with tempfile.TemporaryDirectory(prefix="kestrune-changelog-") as d:
        ps.run(["dpkg-deb", "--extract", deb, d])
        path = os.path.join(d, "usr/share/doc/kestrune/changelog.Debian.gz")
        plain = os.path.join(d, "changelog")
        with gzip.open(path, "rt", encoding="utf-8") as f, open(plain, "w", encoding="utf-8") as out:
            out.write(f.read())
        return ps.run(["dpkg-parsechangelog", "-l", plain, "-S", "Version"]).stdout.strip()


def field(deb, name):
    return ps.run(["dpkg-deb", "--field", deb, name]).stdout.strip()


def depends(deb):
    """The Depends field as a list of alternatives, each a list of (name, relation, version)."""
    result = []
    for group in field(deb, "Depends").split(","):
        alts = []
        for alt in group.split("|"):
            m = re.match(r"^\s*([a-z0-9][a-z0-9+.-]*)(?::\w+)?\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?\s*$", alt)
            ps.check(m is not None, "unreadable dependency %r" % alt)
            alts.append(m.groups())
        result.append(alts)
    return result


# dpkg reads the host's /etc/dpkg/dpkg.cfg.d even with --root: a machine set up
# with force-confold there would answer every conffile question of a root.
NO_HOST_ANSWERS = ["--no-force-" + a for a in ("confold", "confnew", "confdef", "confmiss", "confask")]


class DpkgRoot:
    """A throwaway dpkg root whose database knows, of this machine's packages,
    just those that the package depends on, so that dpkg checks them as it
    would on a real installation."""

    def __init__(self, parent, deb):
        self.root = ps.safe_root(os.path.join(parent, "dpkg-root"))
        self.admin = os.path.join(self.root, "var/lib/dpkg")
        for d in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(self.admin, d))
        os.makedirs(os.path.join(self.root, "var/log"))
        open(os.path.join(self.admin, "available"), "w").close()
        stanzas = []
        for alts in depends(deb):
            for name, _, _ in alts:
                p = ps.run(["dpkg-query", "--status", name], check_rc=False)
                if p.returncode == 0 and "Status: install ok installed" in p.stdout:
                    stanzas.append(p.stdout.strip() + "\n")
                    full = ps.run(["dpkg-query", "-W", "-f=${binary:Package}", name]).stdout.strip()
                    # Empty lists: the package owns nothing in this root.
                    for kind in (".list", ".md5sums"):
                        open(os.path.join(self.admin, "info", full + kind), "w").close()
                    break
        with open(os.path.join(self.admin, "status"), "w", encoding="utf-8") as f:
            f.write("\n".join(stanzas))

    def dpkg(self, *args, check_rc=True):
        env = dict(os.environ)
        # dpkg insists on finding these, though it runs neither here.
        env["PATH"] = "/usr/local/sbin:/usr/sbin:/sbin:" + env.get("PATH", "/usr/bin:/bin")
        cmd = ["dpkg", "--root=" + self.root, "--log=" + os.path.join(self.root, "var/log/dpkg.log")]
        cmd += NO_HOST_ANSWERS
        if os.geteuid() != 0:
            cmd.append("--force-not-root")
        return ps.run(cmd + list(args), check_rc=check_rc, env=env)

    def query(self, fmt, package="kestrune"):
        p = ps.run(["dpkg-query", "--admindir=" + self.admin, "-W", "-f=" + fmt, package], check_rc=False)
        return p.stdout if p.returncode == 0 else None

    def path(self, rel):
        return os.path.join(self.root, rel.lstrip("/"))

    def files(self):
        """What the root holds outside dpkg's own folders."""
        return {rel: kind for rel, kind in ps.entries(self.root).items()
                if not (rel == "var" or rel.startswith("var/"))}


class DebPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ps.require_tool("cpack", "cmake")
        ps.require_tool("dpkg-shlibdeps", "dpkg-dev")
        cls.cache = ps.read_cache(BUILD)
        # The Debian revision follows the project's version.
        cls.version = cls.cache["CMAKE_PROJECT_VERSION"] + "-1"
        cls.tmp = tempfile.mkdtemp(prefix="kestrune-deb-")
        # Also when setting up fails, which skips tearDownClass.
        cls.addClassCleanup(shutil.rmtree, cls.tmp, ignore_errors=True)
        cls.deb = cpack(BUILD, os.path.join(cls.tmp, "first"))
        cls.data = os.path.join(cls.tmp, "data")
        ps.run(["dpkg-deb", "--extract", cls.deb, cls.data])

    def test_control(self):
        self.assertEqual(field(self.deb, "Package"), "kestrune")
        self.assertEqual(field(self.deb, "Version"), self.version)
        arch = ps.run(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(field(self.deb, "Architecture"), arch)
        self.assertTrue(field(self.deb, "Maintainer"))
        self.assertTrue(field(self.deb, "Description"))
        control = os.path.join(self.tmp, "control")
        ps.run(["dpkg-deb", "--control", self.deb, control])
        with open(os.path.join(control, "conffiles"), encoding="utf-8") as f:
            self.assertEqual(f.read().split(), [SETTINGS])

    def test_recommends_the_wayland_plugin(self):
        # Without Qt's Wayland platform plugin the client still runs, through
        # XWayland: recommended, not required. The name is that of the
        # package that brings the plugin here (libqwayland-generic.so up to Qt
        # 6.9, libqwayland.so since).
        recommends = [g.strip().split()[0] for g in field(self.deb, "Recommends").split(",") if g.strip()]
        self.assertIn("qt6-wayland", recommends)
        self.assertNotIn("qt6-wayland", {name for alts in depends(self.deb) for name, _, _ in alts})
        owners = ps.run(["dpkg-query", "--search", "*/platforms/libqwayland*.so"]).stdout
        # Debian testing moved the plugin into libqt6waylandclient6, which
        # qt6-wayland depends on.
        wanted = ps.run(["dpkg-query", "-W", "-f=${Depends}", "qt6-wayland"]).stdout
        brought = {"qt6-wayland"} | {g.strip().split()[0].split(":")[0]
                                     for g in wanted.replace("|", ",").split(",") if g.strip()}
        self.assertTrue(brought & {line.split(":")[0] for line in owners.splitlines()},
                        "qt6-wayland brings none of: " + owners)

    def test_recommends_the_dictionaries_sources(self):
        # The package carries the dictionaries converted; the Hunspell
        # packages they came from are recommended, not required.
        recommends = [g.strip().split()[0] for g in field(self.deb, "Recommends").split(",") if g.strip()]
        required = {name for alts in depends(self.deb) for name, _, _ in alts}
        folder = os.path.join(self.data, ps.dictionary_folder(PREFIX))
        carried = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
        self.assertEqual(carried, sorted(l + ".bdic" for l in ps.spelling_dictionaries(self.cache)))
        for name in carried:
            dic = os.path.join(self.cache["KESTRUNE_HUNSPELL_DIR"], name[:-len(".bdic")] + ".dic")
            owner = ps.run(["dpkg-query", "--search", dic]).stdout.split(":")[0].strip()
            self.assertIn(owner, recommends, name)
            self.assertNotIn(owner, required, name)

    def test_contents(self):
        self.assertEqual(ps.entries(self.data), ps.expected_entries(self.cache, PREFIX, package=True))
        for link, target in ps.expected_links(PREFIX).items():
            self.assertEqual(os.readlink(os.path.join(self.data, link)), target, link)
        listing = ps.run(["dpkg-deb", "--contents", self.deb]).stdout.splitlines()
        for line in listing:
            self.assertEqual(line.split()[1], "root/root", line)
        # Stripped: the debugging data of a RelWithDebInfo build stays out.
        sections = ps.run(["objdump", "-h", binary(self.data, "kestrune")]).stdout
        self.assertNotIn(".debug_info", sections)

    def test_dependencies_come_from_the_binary(self):
        client = binary(self.data, "kestrune")
        needed = re.findall(r"^\s*NEEDED\s+(\S+)", ps.run(["objdump", "-p", client]).stdout, re.M)
        self.assertIn("libQt6WebEngineWidgets.so.6", needed)
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", ps.run(["ldd", client]).stdout, re.M))
        declared = {name for alts in depends(self.deb) for name, _, _ in alts}
        for lib in needed:
            self.assertIn(lib, resolved, "ldd cannot find " + lib)
            path = resolved[lib]
            owners = set()
            for candidate in {path, "/usr" + path, re.sub(r"^/usr", "", path), os.path.realpath(path)}:
                p = ps.run(["dpkg-query", "--search", candidate], check_rc=False)
                if p.returncode == 0:
                    owners |= {o.split(":")[0].strip() for o in p.stdout.split(": ")[0].split(",")}
            self.assertTrue(owners, "no package owns " + path)
            self.assertTrue(owners & declared, "%s (from %s) is not among the dependencies %s"
                            % (lib, sorted(owners), sorted(declared)))

    def test_compressed_documents_are_reproducible(self):
        # gzip -9n: the best compression flag, and neither a name nor a time.
        docs = ["usr/share/doc/kestrune/changelog.Debian.gz"] + ["usr/share/man/man1/%s.gz" % p for p in ps.MAN_PAGES]
        for rel in docs:
            path = os.path.join(self.data, rel)
            self.assertEqual(ps.gzip_header(path), (0, 0), rel)
            with open(path, "rb") as f:
                self.assertEqual(f.read(10)[8], 2, rel + " is not compressed with -9")

    def test_changelog_and_copyright(self):
        self.assertEqual(changelog_version(self.deb), self.version)
        with open(os.path.join(self.data, "usr/share/doc/kestrune/copyright"), encoding="utf-8") as f:
            first = f.readline().strip()
        self.assertEqual(first, "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")

    def test_lintian(self):
        ps.require_tool("lintian", "lintian")
        # Informational tags too, for overrides that no longer match anything.
        p = ps.run(["lintian", "--fail-on", "error,warning", "--info", self.deb], check_rc=False,
                   stderr=subprocess.DEVNULL, timeout=300)
        self.assertEqual(p.returncode, 0, p.stdout)
        self.assertNotRegex(p.stdout, r"(unused|mismatched)-override", p.stdout)
        # Each override says why, in the comment just above it.
        with open(os.path.join(self.data, "usr/share/lintian/overrides/kestrune"), encoding="utf-8") as f:
            lines = [line.rstrip("\n") for line in f]
        overrides = [i for i, line in enumerate(lines) if line and not line.startswith("#")]
        self.assertTrue(overrides)
        for i in overrides:
            before = i - 1
            while before >= 0 and lines[before] and not lines[before].startswith("#"):
                before -= 1
            self.assertTrue(before >= 0 and lines[before].startswith("#"), "no reason given for " + lines[i])

    def test_hardening(self):
        ps.require_tool("hardening-check", "devscripts")
        # Two of hardening-check's verdicts judge by what they find in the
        # code: fortification by calls to the checking functions
        # (__memcpy_chk), which the compiler emits only where a buffer's size
        # is unknown when compiling, and stack clash protection by the probes
        # of a frame larger than a page. Code with neither gets the verdicts
        # below however it was built; there the build's compile commands must
        # show the flag.
        found_nothing = {
            "Fortify Source functions": ("no, only unprotected functions found!", "-D_FORTIFY_SOURCE=3"),
            "Stack clash protection": ("unknown, no -fstack-clash-protection instructions found",
                                       "-fstack-clash-protection"),
        }
        lines = ["Position Independent Executable", "Stack protected", "Fortify Source functions",
                 "Read-only relocations", "Immediate binding", "Stack clash protection",
                 "Control flow integrity"]
        # Later releases' hardening-check also looks for AArch64's branch
        # protection, on any architecture; elsewhere its own switch waives it.
        check = ["hardening-check"]
        waived = {}
        usage = ps.run(["hardening-check", "--help"], check_rc=False).stdout
        if "--nobranchprotection" in usage:
            lines.append("Branch Protection")
            if platform.machine() not in ("aarch64", "arm64"):
                check.append("--nobranchprotection")
                waived["Branch Protection"] = "no, not found! (ignored)"
        with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as f:
            source = os.path.join(self.cache["CMAKE_HOME_DIRECTORY"], "src") + os.sep
            commands = [c.get("command") or " ".join(c["arguments"]) for c in json.load(f)
                        if c["file"].startswith(source)]
        self.assertTrue(commands, "no compile command of the client's sources")
        for name in BINARIES:
            report = ps.run(check + [binary(self.data, name)], check_rc=False).stdout
            verdicts = dict(re.findall(r"^ (\S[^:]*): (.*)$", report, re.M))
            self.assertEqual(sorted(verdicts), sorted(lines), report)
            for line, verdict in verdicts.items():
                with self.subTest(binary=name, line=line):
                    if verdict.startswith("yes"):
                        continue
                    if line in waived:
                        self.assertEqual(verdict, waived[line], report)
                        continue
                    self.assertIn(line, found_nothing, report)
                    expected, flag = found_nothing[line]
                    self.assertEqual(verdict, expected, report)
                    without = [c for c in commands if flag not in c.split()]
                    self.assertEqual(without, [], "compiled without " + flag)

    def test_life_in_a_dpkg_root(self):
        root = DpkgRoot(self.tmp, self.deb)
        work = os.path.join(self.tmp, "work")
        os.mkdir(work)

        root.dpkg("--install", self.deb)
        self.assertEqual(root.query("${Status} ${Version}"), "install ok installed " + self.version)
        self.assertEqual(root.files(), ps.expected_entries(self.cache, PREFIX, package=True))
        root.dpkg("--verify", "kestrune")
        self.assertEqual(root.dpkg("--audit").stdout.strip(), "")
        with open(root.path(SETTINGS), "rb") as f:
            shipped = f.read()
        conffiles = root.query("${Conffiles}")
        self.assertIn("%s %s" % (SETTINGS, hashlib.md5(shipped).hexdigest()), conffiles)

        server = ps.LoopbackServer()
        try:
            ps.require_display()
            # The administrator's edit, then the two ways a person starts it.
            ps.enable_start_page(root.path(SETTINGS), server.url("/through-link"))
            ps.start_page_reached(ps.with_tree_etc([root.path("/usr/bin/kestrune")], root.root),
                                  work, server, "/through-link")
            entry = ps.desktop_entry(root.path("/usr/share/applications/kestrune.desktop"))
            command = entry["Exec"].split()
            edited = ps.enable_start_page(root.path(SETTINGS), server.url("/through-menu"))
            ps.start_page_reached(ps.with_tree_etc([root.path(command[0])] + command[1:], root.root),
                                  work, server, "/through-menu")

            # A newer version keeps the edited settings.
            newer = cpack(BUILD, os.path.join(self.tmp, "newer"), self.cache["CMAKE_PROJECT_VERSION"] + "+1")
            newer_version = self.cache["CMAKE_PROJECT_VERSION"] + "+1-1"
            self.assertEqual(changelog_version(newer), newer_version)
            root.dpkg("--install", newer)
            self.assertEqual(root.query("${Status} ${Version}"), "install ok installed " + newer_version)
            with open(root.path(SETTINGS), encoding="utf-8") as f:
                self.assertEqual(f.read(), edited)
            self.assertEqual(root.files(), ps.expected_entries(self.cache, PREFIX, package=True),
                             "files left beside the kept settings")
            self.assertEqual(server.count("/through-menu"), 1)
            ps.start_page_reached(ps.with_tree_etc([root.path("/usr/bin/kestrune")], root.root),
                                  work, server, "/through-menu")
        finally:
            server.close()

        # Removal leaves only the administrator's settings; purging, nothing.
        root.dpkg("--remove", "kestrune")
        self.assertEqual(root.query("${Status}"), "deinstall ok config-files")
        self.assertEqual(root.files(), {"etc": "d", "etc/kestrune": "d", "etc/kestrune/settings.ini": "f"})
        root.dpkg("--purge", "kestrune")
        self.assertIn(root.query("${Status}"), (None, "", "unknown ok not-installed"))
        self.assertEqual(root.files(), {})
        self.assertEqual(root.dpkg("--audit").stdout.strip(), "")


if __name__ == "__main__":
    sys.exit(ps.run_main(sys.modules[__name__]))
