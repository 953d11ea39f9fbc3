#!/usr/bin/env python3
"""wirebrief-diff against its Python peer and against `diff -u`, on two briefs of a board that
differ by about 1 %.

For each scale (L and XL by default), tests/revisions/revisions.py makes a revision of the
gen_boards board with about one change per thousand parts of each kind (pads mode), checks that
wirebrief-diff reports exactly those changes, and keeps both briefs in bench/work/diff/<scale>/.
Then, in one run, each of these is timed on the two briefs, output to /dev/null:

  wirebrief-diff OLD NEW      the change document
  diff_peer.py OLD NEW        PyYAML's C loader, dictionaries, the same report (CSafeDumper)
  diff -u OLD NEW             the line diff a reviewer uses today

and the table gives median seconds and peak RSS of each, wirebrief-diff's speed-up over the peer,
its time over diff -u's, its peak over the two documents' size, and XL/L per byte. Targets: at
least 20x the peer, at most 3x diff -u, peak at most 2x the documents, XL/L per byte within 1.1.

    diff_bench.py [--build-dir build] [--scales L,XL] [--runs 5] [--peer-runs 1]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def timed(command, runs):
    """Median seconds and largest peak RSS (MB) of `runs` runs, by /usr/bin/time."""
    seconds, peaks = [], []
    for _ in range(runs):
        with tempfile.NamedTemporaryFile(mode="r") as report:
            subprocess.run(["/usr/bin/time", "-f", "%e %M", "-o", report.name] + command,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elapsed, peak = report.read().split()[-2:]
        seconds.append(float(elapsed))
        peaks.append(int(peak) / 1024)
    return statistics.median(seconds), max(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    parser.add_argument("--scales", default="L,XL")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--peer-runs", type=int, default=1)
    parser.add_argument("--work", default=os.path.join(HERE, "work", "diff"))
    args = parser.parse_args()
    wirebrief = os.path.join(args.build_dir, "wirebrief")
    differ = os.path.join(args.build_dir, "wirebrief-diff")
    sys.path.insert(0, HERE)
    import gen_boards

    print("load average: %.2f %.2f %.2f" % os.getloadavg())
    rows = []
    for scale in args.scales.split(","):
        parts = gen_boards.SCALES[scale]["parts"]
        keep = os.path.join(args.work, scale)
        check = subprocess.run([sys.executable, os.path.join(ROOT, "tests", "revisions", "revisions.py"),
                                "--wirebrief", wirebrief, "--diff", differ, "--scale", scale, "--modes", "pads",
                                "--changes", str(max(1, parts // 1000)), "--keep", keep],
                               capture_output=True, text=True)
        print(check.stdout.strip())
        if check.returncode != 0:
            sys.exit("the revision check failed at %s" % scale)
        old = os.path.join(keep, "pads", "old", "outputs", "show-wirebrief-board.yaml")
        new = os.path.join(keep, "pads", "new", "outputs", "show-wirebrief-board.yaml")
        size = (os.path.getsize(old) + os.path.getsize(new)) / 2**20
        ours = timed([differ, old, new], args.runs)
        line = timed(["diff", "-u", old, new], args.runs)
        peer = timed([sys.executable, os.path.join(HERE, "diff_peer.py"), old, new], args.peer_runs)
        rows.append((scale, size, ours, peer, line))

    print()
    print("| scale | documents MB | wirebrief-diff s / MB | peer s / MB | diff -u s / MB | x peer | / diff -u | peak / documents |")
    print("|---|---|---|---|---|---|---|---|")
    for scale, size, ours, peer, line in rows:
        print("| %s | %.1f | %.3f / %.0f | %.2f / %.0f | %.3f / %.0f | %.0fx %s | %.2fx %s | %.2fx %s |" % (
            scale, size, ours[0], ours[1], peer[0], peer[1], line[0], line[1],
            peer[0] / ours[0], "met" if peer[0] / ours[0] >= 20 else "NOT met",
            ours[0] / line[0], "met" if ours[0] / line[0] <= 3 else "NOT met",
            ours[1] / size, "met" if ours[1] / size <= 2 else "NOT met"))
    by_scale = {r[0]: r for r in rows}
    if "L" in by_scale and "XL" in by_scale:
        l, xl = by_scale["L"], by_scale["XL"]
        per_byte = (xl[2][0] / xl[1]) / (l[2][0] / l[1])
        print("\nXL/L time per document byte: %.2f (%s)" % (per_byte, "met" if per_byte <= 1.1 else "NOT met"))
    print("load average: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
