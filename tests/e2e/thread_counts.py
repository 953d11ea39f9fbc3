#!/usr/bin/env python3
"""The same bytes on one thread and on several: a generated board of 5,000 parts (several pieces
of the document on each thread) in both modes and both variants, run on one processor and on
every processor of the machine (the run takes a thread per processor it may use); standard output
and the documents must not differ. On a one-processor machine the check is the same run twice.

  thread_counts.py --binary PATH
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import gen_boards  # noqa: E402


def run(binary, args, processors, cwd):
    p = subprocess.run([binary] + args, cwd=cwd, capture_output=True,
                       preexec_fn=lambda: os.sched_setaffinity(0, processors))
    outputs = {}
    for name in sorted(os.listdir(os.path.join(cwd, "outputs"))):
        with open(os.path.join(cwd, "outputs", name), "rb") as f:
            outputs[name] = f.read()
    return p.returncode, p.stdout, outputs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    binary = os.path.abspath(ap.parse_args().binary)
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        gen_boards.generate("M", work)
        board = os.path.join(work, "M")
        cases = [[os.path.join(board, "board-M.asc")],
                 [os.path.join(board, "bom-M.xlsx"), os.path.join(board, "board-M.txt")]]
        every = sorted(os.sched_getaffinity(0))
        counts = (1, len(every))
        for args in cases:
            for variant in ([], ["-s"]):
                results = {}
                for threads in counts:
                    cwd = tempfile.mkdtemp(dir=work)
                    results[threads] = run(binary, variant + args, every[:threads], cwd)
                status, stdout, outputs = results[1]
                if status != 0 or not outputs:
                    print("FAIL %s: status %d on one thread" % (variant + args, status))
                    failures += 1
                    continue
                for threads in counts[1:]:
                    if results[threads] != results[1]:
                        print("FAIL %s: %d threads differ from one" % (variant + args, threads))
                        failures += 1
                size = sum(len(d) for d in outputs.values())
                print("ok   %-50s %d bytes, the same on 1 and %d threads" % (" ".join(
                    variant + [os.path.basename(a) for a in args]), size, counts[-1]))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
