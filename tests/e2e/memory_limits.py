#!/usr/bin/env python3
"""Runs that run out of memory fail cleanly: the generated L board (50,000 parts) in both modes
under a ladder of address-space limits (RLIMIT_AS), from far too little to enough. Each run
either succeeds with the same bytes as a run without a limit, or fails with status 1 and one
logger line that names its step and says "out of memory", writing no document and leaving no
temporary file behind. Never an abort or a core dump.

Each run may use two processors at most: an address-space limit also counts each thread's
stack and the allocator's reserve for it, so the ladder holds for the smallest machine (two
cores) and means the same on a larger one.

  memory_limits.py --binary PATH [--work DIR]

A heavy check (about a minute): skipped when WIREBRIEF_E2E_LIGHT=1.
"""
import argparse
import os
import re
import resource
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import gen_boards  # noqa: E402

LIMITS_MIB = [16, 24, 32, 40, 48, 56, 64, 80, 96, 128, 192, 256]
STEPS = ["Options Error: ", "Auto-detection Error: ", "Pre-check Error: ", "PADS Parse Error: ", "BOM Error: ",
         "SCT Netlist Properties Error: ", "SCT Netlist Connectivity Error: ", "Run Report Error: ",
         "YAML Error for variant show: "]
PROCESSORS = sorted(os.sched_getaffinity(0))[:2]
LOGGER = re.compile(rb"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} (.*)\n$")


def run(binary, args, limit_mib, cwd):
    def limit():
        os.sched_setaffinity(0, PROCESSORS)
        if limit_mib is not None:
            resource.setrlimit(resource.RLIMIT_AS, (limit_mib << 20, limit_mib << 20))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    p = subprocess.run([binary] + args, cwd=cwd, capture_output=True, preexec_fn=limit)
    files = {}
    outputs = os.path.join(cwd, "outputs")
    if os.path.isdir(outputs):
        for name in os.listdir(outputs):
            with open(os.path.join(outputs, name), "rb") as f:
                files[name] = f.read()
    return p, files


def check(binary, args, expected, limit_mib, work):
    cwd = tempfile.mkdtemp(dir=work)
    p, files = run(binary, args, limit_mib, cwd)
    if p.returncode == 0:
        if files != expected:
            return "succeeded with other bytes"
        return "ok"
    if p.returncode != 1:
        return "status %d (%s)" % (p.returncode, p.stderr.decode(errors="replace")[-200:])
    m = LOGGER.match(p.stderr)
    if not m:
        return "status 1 without one logger line: %r" % p.stderr[-300:]
    message = m.group(1).decode(errors="replace")
    if not any(message == step + "out of memory" for step in STEPS):
        return "status 1 with another message: %s" % message
    if files:
        return "failed but left %s" % sorted(files)
    return "clean failure (%s)" % message


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--work")
    options = ap.parse_args()
    if os.environ.get("WIREBRIEF_E2E_LIGHT") == "1":
        print("skipped: heavy check in a light run")
        return 0
    binary = os.path.abspath(options.binary)
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        work = options.work or scratch
        gen_boards.generate("L", work)
        board = os.path.join(work, "L")
        modes = {"pads": [os.path.join(board, "board-L.asc")],
                 "pro": [os.path.join(board, "bom-L.xlsx"), os.path.join(board, "board-L.txt")]}
        for mode, args in modes.items():
            p, expected = run(binary, args, None, tempfile.mkdtemp(dir=scratch))
            if p.returncode != 0 or not expected:
                print("FAIL %s: the run without a limit failed (%d)" % (mode, p.returncode))
                failures += 1
                continue
            smallest = None
            for limit in LIMITS_MIB:
                outcome = check(binary, args, expected, limit, scratch)
                good = outcome == "ok" or outcome.startswith("clean failure")
                if outcome == "ok" and smallest is None:
                    smallest = limit
                print("%s %-4s %4d MiB: %s" % ("ok  " if good else "FAIL", mode, limit, outcome))
                failures += 0 if good else 1
            if smallest is None:
                print("FAIL %s: no run succeeded, not even at %d MiB" % (mode, LIMITS_MIB[-1]))
                failures += 1
            else:
                print("     %s: the smallest limit that succeeds is %d MiB" % (mode, smallest))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
