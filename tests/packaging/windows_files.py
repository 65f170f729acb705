#!/usr/bin/env python3
"""The Windows build files, checked on Linux where they cannot be used: the
resource script is compiled with MinGW's windres and the compiled resources
are read back (the icon group MAINICON and its images, the version
resource); the manifest is read as XML.

    tests/packaging/windows_files.py BUILD_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packaging_support as ps  # noqa: E402

BUILD = None
WINDRES = "x86_64-w64-mingw32-windres"
RT_ICON, RT_GROUP_ICON, RT_VERSION = 3, 14, 16
ICON_SIZES = [16, 32, 48, 72]


def read_id(data, pos):
    """A resource type or name in a .res header: an ordinal or a UTF-16 text."""
    (first,) = struct.unpack_from("<H", data, pos)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, pos + 2)[0], pos + 4
    end = pos
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[pos:end].decode("utf-16-le"), end + 2


def read_res(path):
    """The resources of a compiled .res file as (type, name, data) triples."""
    with open(path, "rb") as f:
        data = f.read()
    pos, resources = 0, []
    while pos + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, pos)
        kind, p = read_id(data, pos + 8)
        name, p = read_id(data, p)
        body = pos + header
        if size:
            resources.append((kind, name, data[body:body + size]))
        pos = (body + size + 3) & ~3
    return resources


def read_ico(path):
    """(width, height, bit count, image bytes) of each image of an .ico file."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    ps.check(kind == 1, "%s is no icon file" % path)
    images = []
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((w or 256, h or 256, bits, data[offset:offset + size]))
    return images


def version_strings(block):
    """The texts of a VS_VERSIONINFO's string table, read as a plain scan of
    its UTF-16 "name NUL value NUL" pairs."""
    text = block.decode("utf-16-le", "replace")
    values = {}
    for key in ("FileVersion", "ProductVersion", "OriginalFilename", "ProductName"):
        at = text.find(key + "\0")
        if at >= 0:
            rest = text[at + len(key) + 1:].lstrip("\0")
            values[key] = rest.split("\0", 1)[0]
    return values


class WindowsFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cache = ps.read_cache(BUILD)
        cls.resources = os.path.join(cache["CMAKE_HOME_DIRECTORY"], "src", "resources")
        cls.version = cache["CMAKE_PROJECT_VERSION"]
        cls.numbers = [int(n) for n in cls.version.split(".")]
        ps.require_tool(WINDRES, "binutils-mingw-w64-x86-64")
        cls.tmp = tempfile.TemporaryDirectory(prefix="kestrune-windows-")
        cls.addClassCleanup(cls.tmp.cleanup)
        res = os.path.join(cls.tmp.name, "kestrune.res")
        # The host's preprocessor: the script needs no Windows header.
        ps.run([WINDRES, "--preprocessor=cpp", "--preprocessor-arg=-P", "-i", "kestrune.rc",
                "-O", "res", "-o", res], cwd=cls.resources)
        cls.compiled = read_res(res)

    def of_type(self, kind):
        return [(name, data) for t, name, data in self.compiled if t == kind]

    def test_main_icon_holds_the_four_sizes_at_32_bits(self):
        groups = dict(self.of_type(RT_GROUP_ICON))
        self.assertIn("MAINICON", groups)
        group = groups["MAINICON"]
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual(kind, 1)
        icons = dict(self.of_type(RT_ICON))
        ico = read_ico(os.path.join(self.resources, "kestrune.ico"))
        entries = []
        for i in range(count):
            w, h, _, _, planes, bits, size, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            entries.append((w or 256, h or 256, bits))
            self.assertEqual(planes, 1)
            self.assertEqual(len(icons[ident]), size)
            # The compiled image is the icon file's, which carries the PNGs.
            self.assertEqual(icons[ident], ico[i][3])
            with open(os.path.join(self.resources, "icon-%d.png" % (w or 256)), "rb") as f:
                self.assertEqual(icons[ident], f.read())
        self.assertEqual(sorted(entries), [(s, s, 32) for s in ICON_SIZES])

    def test_version_resource(self):
        versions = self.of_type(RT_VERSION)
        self.assertEqual(len(versions), 1)
        block = versions[0][1]
        at = block.find(struct.pack("<I", 0xFEEF04BD))
        self.assertGreaterEqual(at, 0, "no VS_FIXEDFILEINFO")
        fixed = struct.unpack_from("<13I", block, at)
        packed = [(self.numbers[0] << 16) | self.numbers[1], (self.numbers[2] << 16) | self.numbers[3]]
        self.assertEqual(list(fixed[2:4]), packed, "file version")
        self.assertEqual(list(fixed[4:6]), packed, "product version")
        self.assertEqual(fixed[8], 0x40004, "made for 32- and 64-bit Windows NT")
        self.assertEqual(fixed[9], 1, "file type: an application")
        strings = version_strings(block)
        self.assertEqual(strings.get("FileVersion"), self.version)
        self.assertEqual(strings.get("ProductVersion"), self.version)
        self.assertEqual(strings.get("OriginalFilename"), "kestrune.exe")
        self.assertEqual(strings.get("ProductName"), "Kestrune")

    def test_manifest(self):
        v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
        root = ET.parse(os.path.join(self.resources, "kestrune.manifest")).getroot()
        self.assertEqual(root.tag, v1 + "assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        identity = root.find(v1 + "assemblyIdentity")
        self.assertEqual(identity.get("version"), self.version)
        deps = [d.attrib for d in root.findall("%sdependency/%sdependentAssembly/%sassemblyIdentity" % (v1, v1, v1))]
        controls = [d for d in deps if d.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual(len(controls), 1, deps)
        self.assertEqual(controls[0].get("version"), "6.0.0.0")
        self.assertEqual(controls[0].get("type"), "win32")
        self.assertEqual(controls[0].get("publicKeyToken"), "6595b64144ccf1df")
        levels = root.findall("%strustInfo/%ssecurity/%srequestedPrivileges/%srequestedExecutionLevel" % (v3, v3, v3, v3))
        self.assertEqual([(l.get("level"), l.get("uiAccess")) for l in levels], [("asInvoker", "false")])


if __name__ == "__main__":
    sys.exit(ps.run_main(sys.modules[__name__]))
