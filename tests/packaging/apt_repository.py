#!/usr/bin/env python3
"""The signed apt repository that scripts/apt-repository makes, used by apt
itself as a desk uses it: install, upgrade keeping an edited conffile (and
what dpkg's conffile answers do), purge; and the repositories apt must refuse.

    tests/packaging/apt_repository.py BUILD_DIR

apt runs in a throwaway root of its own: its configuration (APT_CONFIG) sets
every folder below that root, so the machine's sources, keyrings, apt.conf.d
and packages stay out; dpkg runs with --root, and the root's status lists the
machine's installed packages that the package needs, with their own
dependencies, so that apt resolves everything without a network. Runs as root
or as any user (dpkg's --force-not-root).
"""

import io
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import deb_package as dp  # noqa: E402
import packaging_support as ps  # noqa: E402

BUILD = None
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "apt-repository")
KEYRING = "kestrune-archive-keyring.gpg"
SUITE = "stable"


def make_key(home, name):
    """A signing key without passphrase in the keyring at home; its fingerprint."""
    ps.run(["gpg", "--homedir", home, "--batch", "--generate-key"], input=(
        "%%no-protection\nKey-Type: eddsa\nKey-Curve: ed25519\nKey-Usage: sign\n"
        "Name-Real: %s\nExpire-Date: 0\n%%commit\n" % name), stdin=None)
    listing = ps.run(["gpg", "--homedir", home, "--batch", "--with-colons", "--list-secret-keys", name]).stdout
    return re.search(r"^fpr:+([0-9A-F]{40}):", listing, re.M).group(1)


def end_agent(home):
    # Signing starts a gpg-agent for the keyring; it would outlive the test.
    ps.run(["gpgconf", "--homedir", home, "--kill", "gpg-agent"], check_rc=False)


def publish(repo, key, home=None, debs=()):
    args = [SCRIPT, "--key", key] + (["--gnupghome", home] if home else []) + [repo] + list(debs)
    return ps.run(args, env=dict(os.environ, GNUPGHOME=home or "/nonexistent")).stdout


def conffile(deb):
    """The package's one conffile, from its own control data."""
    listed = ps.run(["dpkg-deb", "--info", deb, "conffiles"]).stdout.split()
    ps.check(len(listed) == 1, "expected one conffile, the package lists %s" % listed)
    return listed[0]


def with_changed_example(deb, out_dir):
    """The package again with a line added to its conffile, as a version that
    ships a changed example: the case where dpkg asks about an edited copy."""
    tree = os.path.join(out_dir, "tree")
    ps.run(["dpkg-deb", "--raw-extract", deb, tree])
    rel = conffile(deb).lstrip("/")
    with open(os.path.join(tree, rel), "a", encoding="utf-8") as f:
        f.write("; A later version's comment.\n")
    sums = os.path.join(tree, "DEBIAN", "md5sums")
    if os.path.exists(sums):
        digest = ps.run(["md5sum", rel], cwd=tree).stdout.split()[0]
        with open(sums, encoding="utf-8") as f:
            lines = [digest + "  " + rel if line.split()[1] == rel else line for line in f.read().splitlines()]
        with open(sums, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
    out = os.path.join(out_dir, os.path.basename(deb))
    ps.run(["dpkg-deb", "--root-owner-group", "--build", tree, out])
    shutil.rmtree(tree)
    return out


def shipped(deb, path):
    """The text of a file as the package carries it."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], stdout=subprocess.PIPE, check=True).stdout
    with tarfile.open(fileobj=io.BytesIO(tar)) as t:
        return t.extractfile("." + path).read().decode("utf-8")


def installed_closure(deb):
    """The machine's installed packages (as dpkg-query names them) that the
    package needs, directly or through their own Depends and Pre-Depends: apt,
    unlike dpkg, insists that every installed package has what it depends on."""
    arch = ps.run(["dpkg", "--print-architecture"]).stdout.strip()
    fields = "${binary:Package}\t${Package}\t${Architecture}\t${db:Status-Abbrev}\t${Provides}\t${Pre-Depends}, ${Depends}\n"
    by_name = {}
    for line in ps.run(["dpkg-query", "-W", "-f=" + fields]).stdout.splitlines():
        full, name, pkg_arch, status, provides, wants = line.split("\t")
        # The root knows the native architecture alone.
        if status.strip() != "ii" or pkg_arch not in (arch, "all"):
            continue
        for provided in [name] + [p.split("(")[0].strip() for p in provides.split(",") if p.strip()]:
            by_name.setdefault(provided, (full, wants))
    chosen = set()
    todo = [[name for name, _, _ in alts] for alts in dp.depends(deb)]
    while todo:
        names = todo.pop()
        found = next((by_name[n] for n in names if n in by_name), None)
        ps.check(found is not None, "none of %s is installed here" % names)
        full, wants = found
        if full in chosen:
            continue
        chosen.add(full)
        todo += [[alt.split()[0].split(":")[0] for alt in group.split("|")]
                 for group in wants.split(",") if group.strip()]
    return sorted(chosen)


class AptRoot(dp.DpkgRoot):
    """A DpkgRoot that apt manages, as a desk with the repository in its
    sources: the source file and the key where an administrator puts them."""

    def __init__(self, parent, deb, repo_url, keyring):
        super().__init__(parent, deb)
        packages = installed_closure(deb)
        status = ps.run(["dpkg-query", "--status"] + packages).stdout
        with open(os.path.join(self.admin, "status"), "w", encoding="utf-8") as f:
            f.write(status)
        for full in packages:
            for kind in (".list", ".md5sums"):
                open(os.path.join(self.admin, "info", full + kind), "a").close()
        for d in ("etc/apt/apt.conf.d", "etc/apt/preferences.d", "etc/apt/sources.list.d",
                  "etc/apt/keyrings", "var/lib/apt/lists/partial", "var/cache/apt/archives/partial",
                  "var/log/apt"):
            os.makedirs(self.path(d), exist_ok=True)
        self.keyring = self.path("/etc/apt/keyrings/kestrune.gpg")
        shutil.copyfile(keyring, self.keyring)
        with open(self.path("/etc/apt/sources.list.d/kestrune.sources"), "w", encoding="utf-8") as f:
            f.write("Types: deb\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n"
                    % (repo_url, SUITE, self.keyring))
        arch = ps.run(["dpkg", "--print-architecture"]).stdout.strip()
        # The desk's conffile answers are the ones each case passes after these.
        dpkg_options = ["--root=" + self.root, "--log=" + self.path("/var/log/dpkg.log")] + dp.NO_HOST_ANSWERS
        if os.geteuid() != 0:
            dpkg_options.append("--force-not-root")
        self.config = self.path("/etc/apt/apt.conf")
        with open(self.config, "w", encoding="utf-8") as f:
            f.write('Dir "%s/";\n' % self.root)
            f.write('Dir::State::status "%s";\n' % os.path.join(self.admin, "status"))
            f.write('APT::Architecture "%s";\nAPT::Architectures { "%s"; };\n' % (arch, arch))
            f.write('APT::Install-Recommends "false";\nAPT::Get::Assume-Yes "true";\nquiet "1";\n'
                    'Acquire::Languages "none";\n')
            f.write("DPkg::Options { %s };\n" % " ".join('"%s";' % o for o in dpkg_options))

    def apt(self, command, *args, check_rc=True):
        env = dict(os.environ, APT_CONFIG=self.config, DEBIAN_FRONTEND="noninteractive")
        env["PATH"] = "/usr/local/sbin:/usr/sbin:/sbin:" + env.get("PATH", "/usr/bin:/bin")
        return ps.run([command] + list(args), check_rc=check_rc, env=env, timeout=300)

    def candidate(self):
        policy = self.apt("apt-cache", "policy", "kestrune").stdout
        m = re.search(r"Candidate: (\S+)", policy)
        return m.group(1) if m and m.group(1) != "(none)" else None

    def resolved(self, path):
        """path followed through its links inside the root; absolute targets
        stay inside too."""
        for _ in range(40):
            full = self.path(path)
            if not os.path.islink(full):
                return path
            target = os.readlink(full)
            path = os.path.normpath(target if target.startswith("/") else
                                    os.path.join(os.path.dirname(path), target))
        raise ps.Failure("%s: too many links" % path)

    def package_files(self):
        return ps.run(["dpkg-query", "--admindir=" + self.admin, "--listfiles", "kestrune"]).stdout.split("\n")

    def leftovers(self):
        """What the root holds beside dpkg's and apt's own folders."""
        return {rel: kind for rel, kind in self.files().items() if rel not in ("etc", "etc/apt")
                and not rel.startswith("etc/apt/")}


class AptRepository(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        ps.require_tool("cpack", "cmake")
        ps.require_tool("dpkg-shlibdeps", "dpkg-dev")
        ps.require_tool("apt-ftparchive", "apt-utils")
        ps.require_tool("gpg", "gnupg")
        ps.require_tool("gpgv", "gpgv")
        cls.tmp = tempfile.mkdtemp(prefix="kestrune-apt-")
        cls.addClassCleanup(shutil.rmtree, cls.tmp, ignore_errors=True)
        # apt, as root, reads sources as its own unprivileged user.
        os.chmod(cls.tmp, 0o755)
        cls.home = os.path.join(cls.tmp, "gnupg")
        os.mkdir(cls.home, 0o700)
        cls.addClassCleanup(end_agent, cls.home)
        cls.key = make_key(cls.home, "Kestrune packages")
        cls.trusted = os.path.join(cls.tmp, "trusted.gpg")
        ps.run(["gpg", "--homedir", cls.home, "--batch", "--output", cls.trusted, "--export", cls.key])
        cls.deb = dp.cpack(BUILD, os.path.join(cls.tmp, "first"))
        # The versions as the packages give them (with their Debian revision).
        cls.version = dp.field(cls.deb, "Version")
        os.mkdir(os.path.join(cls.tmp, "newer"))
        newer = ps.read_cache(BUILD)["CMAKE_PROJECT_VERSION"] + "+1"
        cls.newer = with_changed_example(dp.cpack(BUILD, os.path.join(cls.tmp, "newer-plain"), newer),
                                         os.path.join(cls.tmp, "newer"))
        cls.newer_version = dp.field(cls.newer, "Version")
        ps.check(cls.newer_version != cls.version, "the newer package has version %s too" % cls.version)
        cls.conffile = conffile(cls.deb)

    def repository(self, name, *debs):
        """A repository that had the packages published in it one after another."""
        repo = os.path.join(self.tmp, name)
        for deb in debs:
            publish(repo, self.key, self.home, [deb])
        return repo

    def desk(self, name, repo, keyring=None):
        parent = os.path.join(self.tmp, name)
        os.mkdir(parent)
        return AptRoot(parent, self.deb, "file:" + repo, keyring or self.trusted)

    def installed(self, root):
        return root.query("${db:Status-Abbrev}${Version}")

    def example_beside(self, root):
        """The new example that dpkg put beside a kept conffile, if any."""
        try:
            with open(root.path(self.conffile + ".dpkg-dist"), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def test_install_upgrade_purge(self):
        repo = self.repository("repo-life", self.deb)
        root = self.desk("life", repo, os.path.join(repo, KEYRING))
        root.apt("apt-get", "update")
        root.apt("apt-get", "install", "kestrune")
        self.assertEqual(self.installed(root), "ii " + self.version)
        root.dpkg("--verify", "kestrune")

        # The link on the PATH leads to an executable of the package.
        executable = root.resolved("/usr/bin/kestrune")
        self.assertIn(executable, root.package_files())
        self.assertTrue(os.access(root.path(executable), os.X_OK), executable)

        url = "https://reports.example.com/desk"
        edited = ps.enable_start_page(root.path(self.conffile), url)
        publish(repo, self.key, self.home, [self.newer])
        root.apt("apt-get", "update")
        self.assertEqual(root.candidate(), self.newer_version)
        # What unattended-upgrades passes to dpkg when it is set up to upgrade
        # packages with conffile prompts.
        root.apt("apt-get", "-o", "DPkg::Options::=--force-confdef", "-o", "DPkg::Options::=--force-confold",
                 "upgrade")
        self.assertEqual(self.installed(root), "ii " + self.newer_version)
        root.dpkg("--verify", "kestrune")
        self.assertEqual(root.dpkg("--audit").stdout.strip(), "")
        with open(root.path(self.conffile), encoding="utf-8") as f:
            self.assertEqual(f.read(), edited)
        self.assertEqual(self.example_beside(root), shipped(self.newer, self.conffile))

        tools = [p for p in root.package_files() if os.path.basename(p) == "kestrune-settings"
                 and os.path.isfile(root.path(root.resolved(p)))]
        self.assertTrue(tools, "the package holds no kestrune-settings")
        shown = ps.run([root.path(root.resolved(tools[0])), root.path(self.conffile)]).stdout
        self.assertEqual(json.loads(shown)["DefaultURL"], url)

        root.apt("apt-get", "purge", "kestrune")
        self.assertIn(root.query("${Status}"), (None, "", "unknown ok not-installed"))
        self.assertEqual(root.leftovers(), {})
        self.assertFalse(os.path.exists(root.path(os.path.dirname(self.conffile))))

    def test_conffile_answers(self):
        # (name, edited, dpkg options, upgraded, edit kept)
        cases = [
            ("confold keeps the edit", True, ["--force-confold"], True, True),
            ("confdef alone keeps the edit, dpkg's default answer", True, ["--force-confdef"], True, True),
            ("confdef takes a new example over an unedited one", False, ["--force-confdef"], True, False),
            ("no answer stops at the question", True, [], False, True),
        ]
        repo = self.repository("repo-both", self.deb, self.newer)
        example = shipped(self.newer, self.conffile)
        for i, (name, edit, options, upgraded, kept) in enumerate(cases):
            with self.subTest(name):
                root = self.desk("answer-%d" % i, repo)
                root.apt("apt-get", "update")
                root.apt("apt-get", "install", "kestrune=" + self.version)
                with open(root.path(self.conffile), encoding="utf-8") as f:
                    before = f.read()
                if edit:
                    before = ps.enable_start_page(root.path(self.conffile), "https://reports.example.com/")
                args = [a for o in options for a in ("-o", "DPkg::Options::=" + o)]
                p = root.apt("apt-get", *args, "upgrade", check_rc=False)
                self.assertEqual(p.returncode == 0, upgraded, p.stdout)
                # Unpacked but not configured: the next run of dpkg asks again.
                self.assertEqual(self.installed(root), ("ii " if upgraded else "iU ") + self.newer_version)
                with open(root.path(self.conffile), encoding="utf-8") as f:
                    self.assertEqual(f.read(), before if kept else example)
                self.assertEqual(self.example_beside(root), example if kept and upgraded else None)

    def test_refused_repositories(self):
        def change_byte(path, offset):
            with open(path, "r+b") as f:
                f.seek(offset)
                byte = f.read(1)
                f.seek(offset)
                f.write(bytes([byte[0] ^ 1]))

        def packages(repo):
            index = os.path.join(repo, "dists", SUITE, "main",
                                 "binary-" + dp.field(self.deb, "Architecture"), "Packages")
            change_byte(index, os.path.getsize(index) // 2)
            with open(index, "rb") as f, open(index + ".gz", "wb") as gz:
                subprocess.run(["gzip", "-9n"], stdin=f, stdout=gz, check=True)

        def signed_text(repo):
            for name in ("Release", "InRelease"):
                path = os.path.join(repo, "dists", SUITE, name)
                with open(path, "rb") as f:
                    offset = f.read().index(b"Date: ") + len(b"Date: ")
                change_byte(path, offset)

        def unsigned(repo):
            for name in ("InRelease", "Release.gpg"):
                os.remove(os.path.join(repo, "dists", SUITE, name))

        def another_key(repo):
            home = os.path.join(self.tmp, "other-gnupg")
            os.mkdir(home, 0o700)
            self.addCleanup(end_agent, home)
            other = make_key(home, "Someone else")
            secret = os.path.join(home, "secret.asc")
            ps.run(["gpg", "--homedir", home, "--batch", "--armor", "--output", secret,
                    "--export-secret-keys", other])
            # From a key file, without a keyring to look in.
            publish(repo, secret)

        # (name, change to a published repository, what apt says)
        cases = [
            ("a Packages byte changed", packages, r"Hash Sum mismatch|unexpected size"),
            # gpgv's words, and those of apt's newer verifiers.
            ("a byte of the signed Release changed", signed_text,
             r"BADSIG|signatures were invalid|[Bb]ad signature|verification failed"),
            ("signed with another key", another_key, r"NO_PUBKEY|[Mm]issing key"),
            ("no signature", unsigned, r"is not signed|does not have a Release file"),
        ]
        for i, (name, change, said) in enumerate(cases):
            with self.subTest(name):
                repo = self.repository("repo-refused-%d" % i, self.deb)
                change(repo)
                root = self.desk("refusing-%d" % i, repo)
                p = root.apt("apt-get", "update", check_rc=False)
                self.assertNotEqual(p.returncode, 0, p.stdout)
                self.assertRegex(p.stdout, said)
                self.assertIsNone(root.candidate(), p.stdout)


if __name__ == "__main__":
    sys.exit(ps.run_main(sys.modules[__name__]))
