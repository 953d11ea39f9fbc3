#!/usr/bin/env python3
"""A workbook cut short anywhere must fail as a BOM error, never as anything else. The binary runs
in pro mode, beside the workbook's netlist, on

  - the workbook truncated every STEP bytes, and at every byte of its last 64 (where the end
    record and the central directory lie);
  - the workbook whose entries are cut every STEP bytes while its central directory and end
    record stay whole: the archive is the first bytes up to the cut, then the directory and the
    end record, moved to follow them. Every entry whose data the cut reaches is damaged;

and each run must

  - exit with status 1,
  - write exactly one line to standard error, "YYYY/MM/DD HH:MM:SS BOM Error: " and a reason,
  - write "Resolved Mode: pro" and nothing else to standard output,
  - leave no "outputs" directory,
  - end within the time bound.

The untruncated workbook is run too, and must succeed.

  truncated_workbooks.py --binary PATH [--workbook XLSX --netlist TXT] [--step N] [--timeout S]
The step defaults to the size over 200 (about 450 runs in all, a few seconds). The workbook must
be a zip archive without a comment.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
BOM_ERROR = re.compile(rb"\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} BOM Error: \S[^\n]*\n")


def run(binary, scratch, workbook_bytes, netlist, timeout):
    for name in os.listdir(scratch):
        path = os.path.join(scratch, name)
        shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
    with open(os.path.join(scratch, "bom.xlsx"), "wb") as f:
        f.write(workbook_bytes)
    shutil.copy(netlist, os.path.join(scratch, "net.txt"))
    started = time.monotonic()
    proc = subprocess.run([binary, "-m", "pro", "bom.xlsx", "net.txt"], cwd=scratch, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=timeout)
    return proc, time.monotonic() - started, os.path.lexists(os.path.join(scratch, "outputs"))


def cut_entries(whole, length):
    """The first `length` bytes of the entries' data, then the directory and the end record."""
    end = whole[-22:]
    signature, _, _, _, _, size, offset, comment = struct.unpack("<IHHHHIIH", end)
    if signature != 0x06054B50 or comment != 0 or offset + size != len(whole) - 22:
        raise SystemExit("the workbook must end with its directory and an end record without a comment")
    return whole[:length] + whole[offset:offset + size] + end[:16] + struct.pack("<IH", length, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--workbook", default=os.path.join(EXAMPLES, "sensor-hub.xlsx"))
    parser.add_argument("--netlist", default=os.path.join(EXAMPLES, "sensor-hub.txt"))
    parser.add_argument("--step", type=int)
    parser.add_argument("--timeout", type=float, default=10.0)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with open(args.workbook, "rb") as f:
        whole = f.read()
    step = args.step or max(1, len(whole) // 200)
    lengths = sorted(set(range(0, len(whole), step)) | set(range(max(0, len(whole) - 64), len(whole))))
    directory = struct.unpack("<I", whole[-6:-2])[0]
    inputs = [("%d bytes" % n, whole[:n]) for n in lengths]
    inputs += [("entries cut at %d" % n, cut_entries(whole, n)) for n in range(0, directory, step)]

    failures = []
    slowest = 0.0
    with tempfile.TemporaryDirectory(prefix="wirebrief-truncated-") as scratch:
        proc, _, wrote = run(binary, scratch, whole, args.netlist, args.timeout)
        if proc.returncode != 0 or not wrote:
            failures.append("the whole workbook: exit status %d, %s" % (proc.returncode, proc.stderr[:200]))
        for name, data in inputs:
            try:
                proc, seconds, wrote = run(binary, scratch, data, args.netlist, args.timeout)
            except subprocess.TimeoutExpired:
                failures.append("%s: still running after %.0f s" % (name, args.timeout))
                continue
            slowest = max(slowest, seconds)
            problems = []
            if proc.returncode != 1:
                problems.append("exit status %d" % proc.returncode)
            if not BOM_ERROR.fullmatch(proc.stderr):
                problems.append("standard error %r" % proc.stderr[:300])
            if proc.stdout != b"Resolved Mode: pro\n":
                problems.append("standard output %r" % proc.stdout[:300])
            if wrote:
                problems.append("an outputs directory was left behind")
            if problems:
                failures.append("%s: %s" % (name, "; ".join(problems)))

    for failure in failures:
        print("FAIL " + failure)
    runs = len(inputs) + 1
    print("%d runs of %s cut every %d bytes, slowest %.2f s" % (runs, os.path.basename(args.workbook), step, slowest))
    print("%d passed, %d failed" % (runs - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
