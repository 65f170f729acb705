"""The targets Kestrune's figures are held to, checked line by line."""

from .common import BUS_TITLES, ratio


# (figure, against, at most): Kestrune's median over the other's.
TARGETS = [
    ("fcp_ms", "floor", 0.9), ("fcp_ms", "Chromium", 0.75),
    ("peak_pss_mib", "floor", 0.95), ("peak_anon_pss_mib", "floor", 0.95),
    ("peak_pss_mib", "Chromium", 0.7),
    ("idle_cpu_ms", "floor", 1.0), ("idle_cpu_ms", "Chromium", 0.08),
]


TARGET_NAMES = {"fcp_ms": "first contentful paint", "peak_pss_mib": "peak PSS",
                "peak_anon_pss_mib": "peak PSS of anonymous and shared memory",
                "idle_cpu_ms": "idle processor time"}


QUIT_TARGET_MS = 100


def target_lines(summaries, results):
    def check(ok):
        return "met" if ok else "**not met**"

    lines = ["Targets (medians of this run):", ""]
    for bus, summary in summaries.items():
        if "Kestrune" not in summary:
            continue
        for key, other, limit in TARGETS:
            r = ratio(summary, "Kestrune", other, key)
            if r is None:
                continue
            lines.append(f"- {TARGET_NAMES[key]} at most {limit:g} × {other}'s "
                         f"({BUS_TITLES[bus]}): {r:.3f}, {check(r <= limit)}")
        q = summary["Kestrune"].get("quit_ms", {}).get("median")
        left = sum(r.get("survivors", 0) for r in results
                   if r["program"] == "Kestrune" and r["bus"] == bus)
        if q is not None:
            lines.append(f"- quit to last process gone under {QUIT_TARGET_MS} ms, no process left "
                         f"behind ({BUS_TITLES[bus]}): {q:.0f} ms, {left} left, "
                         f"{check(q < QUIT_TARGET_MS and left == 0)}")
    lines.append("")
    return lines
