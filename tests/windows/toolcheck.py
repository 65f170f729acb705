"""Checks of kestrune-settings output shared by the Linux and Windows runs."""

import json


def parse(output):
    """The one JSON line the tool printed, as (keys in order, values); raises
    ValueError when the output is anything else."""
    text = output.decode("ascii")  # the tool writes plain ASCII
    lines = text.splitlines()
    if len(lines) != 1:
        raise ValueError("expected one line, got %r" % text)
    pairs = json.loads(lines[0], object_pairs_hook=lambda p: p)
    return [k for k, _ in pairs], dict(pairs)


class Results:
    """PASS/FAIL lines and the closing 'N passed, N failed' line."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print("PASS   " + name)
        else:
            self.failed += 1
            print("FAIL!  " + name + (("\n   " + detail.replace("\n", "\n   ")) if detail else ""))

    def expect_json(self, name, output, expected, keys=None):
        try:
            order, values = parse(output)
        except (ValueError, UnicodeDecodeError) as e:
            self.check(name, False, "no JSON line: %s" % e)
            return
        problems = []
        if values != expected:
            problems.append("got %r\nexpected %r" % (values, expected))
        if keys is not None and order != keys:
            problems.append("keys %r, expected %r" % (order, keys))
        self.check(name, not problems, "\n".join(problems))

    def expect_findings(self, name, done, code, lines, path):
        """--check's exit code and lines, {file} in them standing for path."""
        expected = [l.replace("{file}", path) for l in lines]
        got = done.stdout.decode("ascii", errors="replace").splitlines()
        self.check(name, done.returncode == code and got == expected and not done.stderr,
                   "exit code %d, expected %d\ngot      %r\nexpected %r\nstderr %r"
                   % (done.returncode, code, got, expected, done.stderr))

    def close(self):
        print("%d passed, %d failed" % (self.passed, self.failed))
        return 0 if self.failed == 0 and self.passed > 0 else 1
