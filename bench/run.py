#!/usr/bin/env python3
"""The benchmark kit: wirebrief against a plain Python baseline and against the I/O floor.

For every scale (S, M, L, XL) and mode (pads, pro), in one run (wirebrief and the floor of every
case first, then the peers, whose gigabytes would otherwise weigh on the cases measured after them):

  wirebrief   the release binary on the generated board (median wall time, peak RSS)
  peer        bench/baseline.py: openpyxl + re + an indexed merge + PyYAML with its libyaml
              emitter (yaml.CSafeDumper): the script a speed-minded user writes
  baseline    the same script with PyYAML's pure-Python emitter, for comparison
  floor       cat of the inputs + cp of a file of the document's size (+ inflating the sheet and
              shared-string XML with unzip -p in pro mode): only moving the bytes

then the micro benchmarks (readers, merge and writer, workbook reader beside openpyxl, and the
wall time of each stage of a run on L).

Timing: hyperfine (JSON export) for the fast commands; repeated runs under /usr/bin/time for
the slow Python baseline at L and XL (one run at XL). Peak memory: /usr/bin/time -v max RSS.

    bench/run.py [--build-dir build] [--scales S,M,L,XL] [--modes pads,pro] [--no-micro]
                 [--no-baseline] [--quick]

Results also land in bench/work/results.json.
"""

import argparse
import json
import os
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
WORK = os.path.join(HERE, "work")
sys.path.insert(0, HERE)
import gen_boards  # noqa: E402

# scale -> (warmup, runs) for wirebrief and the floor; baseline runs
RUNS = {"S": (3, 30, 10), "M": (2, 10, 5), "L": (1, 7, 3), "XL": (1, 5, 1)}
QUICK_RUNS = {"S": (1, 5, 2), "M": (1, 3, 2), "L": (1, 2, 1), "XL": (0, 1, 1)}
SLOW_BASELINE = {"L", "XL"}  # baseline timed by repeated /usr/bin/time runs, not hyperfine


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def find_baseline_python():
    for exe in (sys.executable, "/usr/bin/python3", shutil.which("python3")):
        if exe and subprocess.run([exe, "-c", "import yaml, openpyxl"], stderr=subprocess.DEVNULL).returncode == 0:
            return exe
    return None


def time_v(cmd, cwd):
    """One run under /usr/bin/time -v: dict(wall, cpu (user + system), rss bytes, status, err)."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as tf:
        t0 = time.perf_counter()
        p = subprocess.run(["/usr/bin/time", "-v", "-o", tf.name] + cmd, cwd=cwd,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
        wall = time.perf_counter() - t0
        rss = cpu = 0
        for line in tf.read().splitlines():
            if "Maximum resident set size" in line:
                rss = int(line.split(":")[1]) * 1024
            elif "User time (seconds)" in line or "System time (seconds)" in line:
                cpu += float(line.split(":")[1])
    err = [l for l in p.stderr.splitlines() if l.strip()]
    return dict(wall=wall, cpu=cpu, rss=rss, status=p.returncode, err=err[-1] if err else "")


def hyperfine(cmd, cwd, warmup, runs):
    with tempfile.NamedTemporaryFile(suffix=".json") as jf:
        subprocess.run(["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
                        "--export-json", jf.name, shlex.join(cmd)],
                       cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        r = json.load(open(jf.name))["results"][0]
    # hyperfine exports the mean of user and system time, not a median
    return dict(median=r["median"], runs=len(r["times"]), min=r["min"], max=r["max"], cpu=r["user"] + r["system"])


def measure(cmd, cwd, warmup, runs, slow=False):
    """Median wall time, CPU time and peak RSS of a command; dict(error=...) when it fails."""
    first = time_v(cmd, cwd)
    if first["status"] != 0:
        return dict(error="exit %d: %s" % (first["status"], first["err"]))
    if slow:
        done = [first] + [time_v(cmd, cwd) for _ in range(runs - 1)]
        return dict(median=statistics.median(d["wall"] for d in done), runs=len(done),
                    cpu=statistics.median(d["cpu"] for d in done), rss=max(d["rss"] for d in done))
    res = hyperfine(cmd, cwd, warmup, runs)
    res["rss"] = first["rss"]
    return res


def mb(n):
    return n / 1e6


def fmt_s(t):
    return "%.3f" % t if t < 10 else "%.1f" % t


def run_case(scale, mode, binary, runs):
    """wirebrief and the floor on one board; the peers come later (run_peers)."""
    stamp = gen_boards.generate(scale, WORK)
    d = os.path.join(WORK, scale)
    roles = stamp["roles"]
    if mode == "pads":
        inputs = [os.path.join(d, roles["standard"])]
    else:
        inputs = [os.path.join(d, roles["bom"]), os.path.join(d, roles["pro"])]
    project = os.path.splitext(os.path.basename(inputs[0]))[0]
    cwd = os.path.join(d, "run-" + mode)
    os.makedirs(cwd, exist_ok=True)
    warm, n, _ = runs[scale]
    in_bytes = sum(os.path.getsize(p) for p in inputs)
    case = dict(scale=scale, mode=mode, parts=stamp["parts"], pins=stamp["pinrefs"], nets=stamp["nets"],
                input_bytes=in_bytes, inputs=inputs, project=project, cwd=cwd)

    log("[%s %s] wirebrief" % (scale, mode))
    doc = os.path.join(cwd, "outputs", "show-wirebrief-%s.yaml" % project)
    if os.path.exists(doc):
        os.remove(doc)
    wb = measure([binary, "-m", mode] + inputs, cwd, warm, n)
    case["wirebrief"] = wb
    case["doc_bytes"] = os.path.getsize(doc) if "error" not in wb and os.path.exists(doc) else 0
    if "error" not in wb and case["doc_bytes"]:
        measure_floor(case, doc, runs)
    return case


def measure_floor(case, src, runs):
    inputs, cwd = case["inputs"], case["cwd"]
    warm, n, _ = runs[case["scale"]]
    case["floor_doc_bytes"] = os.path.getsize(src)
    script = "cat %s > /dev/null && cp %s floor-out.yaml" % (" ".join(map(shlex.quote, inputs)), shlex.quote(src))
    if case["mode"] == "pro":
        parts = ["xl/worksheets/sheet1.xml"]
        if subprocess.run(["unzip", "-l", inputs[0], "xl/sharedStrings.xml"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            parts.append("xl/sharedStrings.xml")
        script += " && unzip -p %s %s > /dev/null" % (shlex.quote(inputs[0]), " ".join(parts))
        case["inflate"] = measure(["unzip", "-p", inputs[0]] + parts, cwd, warm, n)
    log("[%s %s] floor" % (case["scale"], case["mode"]))
    case["floor"] = measure(["sh", "-c", script], cwd, warm, n)


def run_peers(case, py, runs):
    """The peer and the pure-Python baseline on a board whose wirebrief figures are taken. They
    run after every case's wirebrief and floor: the peers peak at gigabytes, and the cases timed
    after them would carry what that leaves behind in the kernel's memory."""
    scale, mode, inputs, cwd = case["scale"], case["mode"], case["inputs"], case["cwd"]
    slow = scale in SLOW_BASELINE
    n_base = runs[scale][2]
    for key, emitter, runs_of in (("peer", "c", n_base), ("baseline", "python", 1 if slow else n_base)):
        log("[%s %s] %s (%d run%s)" % (scale, mode, key, runs_of, "s" if runs_of > 1 else ""))
        case[key] = measure([py, os.path.join(HERE, "baseline.py"), "--emitter", emitter, "-m", mode] + inputs,
                            cwd, 0 if slow else 1, runs_of, slow=slow)
    base_doc = os.path.join(cwd, "outputs", "show-baseline-%s.yaml" % case["project"])
    case["baseline_doc_bytes"] = os.path.getsize(base_doc) if os.path.exists(base_doc) else 0
    # While wirebrief's document is far smaller than the baseline's (a writer that is not there
    # yet), the floor writes a file of the baseline's size instead, flagged.
    if case["baseline_doc_bytes"] and case["doc_bytes"] < 0.2 * case["baseline_doc_bytes"]:
        case["floor_note"] = "floor writes the baseline's document size (wirebrief's is %d bytes)" % case["doc_bytes"]
        measure_floor(case, base_doc, runs)


def mem_ratio(c):
    # With a document far smaller than the baseline's, the size the floor used stands in (flagged).
    doc = max(c["doc_bytes"], c.get("floor_doc_bytes", 0))
    return c["wirebrief"]["rss"] / (c["input_bytes"] + doc)


def print_case(c):
    wb = c["wirebrief"]
    print()
    print("== %s %s: %d parts, %d pins, %d nets; inputs %.2f MB; document %.2f MB ==" % (
        c["scale"], c["mode"], c["parts"], c["pins"], c["nets"], mb(c["input_bytes"]), mb(c["doc_bytes"])))
    if "error" in wb:
        print("  wirebrief failed (%s): no figures" % wb["error"])
        return
    t = wb["median"]
    print("  %-22s %10s %8s %5s %12s %11s  %s" % ("", "median s", "CPU s", "runs", "peak RSS MB", "input MB/s",
                                                 "ratio (wall; CPU)"))
    print("  %-22s %10s %8s %5d %12.1f %11.1f" % ("wirebrief", fmt_s(t), fmt_s(wb["cpu"]), wb["runs"], mb(wb["rss"]),
                                                mb(c["input_bytes"]) / t))
    for key, label in (("peer", "peer (libyaml emitter)"), ("baseline", "baseline (pure Python)")):
        b = c.get(key)
        if b and "error" not in b:
            print("  %-22s %10s %8s %5d %12.1f %11.2f  %s/wirebrief = %.1fx; %.1fx" % (
                label, fmt_s(b["median"]), fmt_s(b["cpu"]), b["runs"], mb(b["rss"]),
                mb(c["input_bytes"]) / b["median"], key, b["median"] / t, b["cpu"] / wb["cpu"]))
        elif b:
            print("  %s failed (%s)" % (key, b["error"]))
    f = c.get("floor")
    if f and "error" not in f:
        print("  %-22s %10s %8s %5d %12s %11s  wirebrief/floor = %.1fx; %.1fx" % (
            "floor (I/O)", fmt_s(f["median"]), fmt_s(f["cpu"]), f["runs"], "-", "-", t / f["median"],
            wb["cpu"] / f["cpu"]))
    inf = c.get("inflate")
    if inf and "error" not in inf:
        print("  %-22s %10s %8s %5d  (part of the floor)" % ("  unzip -p sheet, strings", fmt_s(inf["median"]),
                                                            fmt_s(inf["cpu"]), inf["runs"]))
    print("  memory: peak / (inputs + document) = %.2f" % mem_ratio(c))
    if c.get("floor_note"):
        print("  note: " + c["floor_note"])


def print_summary(cases):
    print()
    print("== summary (wall medians; CPU = user + system; ratios from the same run) ==")
    hdr = ("scale", "mode", "parts", "pins", "in MB", "doc MB", "wb s", "wb CPU", "RSS MB", "peer s", "peer/wb",
           "py/wb", "floor s", "wb/floor", "in MB/s", "RSS/(in+doc)")
    print("  %-5s %-4s %7s %8s %6s %6s %7s %7s %7s %7s %8s %7s %7s %8s %7s %12s" % hdr)
    for c in cases:
        wb = c["wirebrief"]
        if "error" in wb:
            print("  %-5s %-4s %7d %8d %6.1f   wirebrief failed: %s" % (c["scale"], c["mode"], c["parts"], c["pins"],
                                                                        mb(c["input_bytes"]), wb["error"]))
            continue
        t = wb["median"]
        b = c.get("peer") or {}
        p = c.get("baseline") or {}
        f = c.get("floor") or {}
        print("  %-5s %-4s %7d %8d %6.1f %6.1f %7s %7s %7.1f %7s %8s %7s %7s %8s %7.1f %12s" % (
            c["scale"], c["mode"], c["parts"], c["pins"], mb(c["input_bytes"]), mb(c["doc_bytes"]), fmt_s(t),
            fmt_s(wb["cpu"]), mb(wb["rss"]), fmt_s(b["median"]) if "median" in b else "-",
            "%.0fx" % (b["median"] / t) if "median" in b else "-",
            "%.0fx" % (p["median"] / t) if "median" in p else "-",
            fmt_s(f["median"]) if "median" in f else "-", "%.1fx" % (t / f["median"]) if "median" in f else "-",
            mb(c["input_bytes"]) / t, "%.2f" % mem_ratio(c)))
    by = {(c["scale"], c["mode"]): c for c in cases}
    for mode in ("pads", "pro"):
        l, xl = by.get(("L", mode)), by.get(("XL", mode))
        if l and xl and "median" in l["wirebrief"] and "median" in xl["wirebrief"]:
            tr = xl["wirebrief"]["median"] / l["wirebrief"]["median"]
            cr = xl["wirebrief"]["cpu"] / l["wirebrief"]["cpu"]
            pr = xl["pins"] / l["pins"]
            print("  XL/L %s: wall x%.2f, CPU x%.2f for pins x%.2f (per pin: wall x%.2f, CPU x%.2f); peak RSS x%.2f" % (
                mode, tr, cr, pr, tr / pr, cr / pr, xl["wirebrief"]["rss"] / l["wirebrief"]["rss"]))
    for c in cases:
        if c.get("floor_note"):
            print("  note (%s %s): %s" % (c["scale"], c["mode"], c["floor_note"]))
    print_targets(cases)


# The performance targets of the L and XL boards: (most times the floor, fewest times faster than
# the peer) by mode; peak memory at most twice the inputs and document; XL/L per pin within 1.1.
TARGETS = {"pads": (5.0, 150.0), "pro": (3.0, 60.0)}
MEMORY_TARGET = 2.0
LINEAR_TARGET = 1.1


def print_targets(cases):
    print()
    print("== targets (L and XL) ==")
    by = {(c["scale"], c["mode"]): c for c in cases}
    for (scale, mode), c in sorted(by.items()):
        wb = c["wirebrief"]
        if scale not in ("L", "XL") or "median" not in wb:
            continue
        floor_most, peer_fewest = TARGETS[mode]
        checks = []
        f, b = c.get("floor") or {}, c.get("peer") or {}
        if "median" in f:
            r = wb["median"] / f["median"]
            checks.append("%.1fx the floor (<= %.0fx: %s)" % (r, floor_most, "met" if r <= floor_most else "missed"))
        if "median" in b:
            r = b["median"] / wb["median"]
            checks.append("%.0fx the peer (>= %.0fx: %s)" % (r, peer_fewest, "met" if r >= peer_fewest else "missed"))
        r = mem_ratio(c)
        checks.append("peak %.2fx (inputs + document) (<= %.0fx: %s)" % (r, MEMORY_TARGET, "met" if r <= MEMORY_TARGET else "missed"))
        print("  %-2s %-4s %s" % (scale, mode, "; ".join(checks)))
    for mode in ("pads", "pro"):
        l, xl = by.get(("L", mode)), by.get(("XL", mode))
        if l and xl and "median" in l["wirebrief"] and "median" in xl["wirebrief"]:
            per_pin = xl["wirebrief"]["median"] / l["wirebrief"]["median"] / (xl["pins"] / l["pins"])
            print("  XL/L %s per pin: x%.2f (<= %.1f: %s)" % (mode, per_pin, LINEAR_TARGET,
                                                             "met" if per_pin <= LINEAR_TARGET else "missed"))


def run_micro(build_dir, py, quick):
    bdir = os.path.join(build_dir, "bench")
    exes = ["bench_standard_reader", "bench_pro_readers", "bench_merge_writer", "bench_bom", "bench_stages"]
    if not all(os.path.exists(os.path.join(bdir, e)) for e in exes):
        print("\n(micro benchmarks not built in %s: configure with -DWIREBRIEF_BENCH=ON)" % bdir)
        return
    for s in ("L", "XL", "B100K"):
        gen_boards.generate(s, WORK)
    r = "2" if quick else "5"
    print()
    print("== micro benchmarks ==")
    sys.stdout.flush()
    bom_seconds = None
    L, XL, B = (os.path.join(WORK, s) for s in ("L", "XL", "B100K"))
    for cmd in ([os.path.join(bdir, "bench_standard_reader"), os.path.join(L, "board-L.asc"), r],
                [os.path.join(bdir, "bench_pro_readers"), os.path.join(L, "board-L.txt"), r],
                [os.path.join(bdir, "bench_merge_writer"), L, XL, "1" if quick else "3"],
                [os.path.join(bdir, "bench_bom"), os.path.join(B, "bom-B100K.xlsx"), r],
                [os.path.join(bdir, "bench_stages"), L, "1" if quick else "3"],
                [os.path.join(bdir, "key_order_perftest"), os.path.join(L, "board-L.asc"), r]):
        log("[micro] " + os.path.basename(cmd[0]))
        out = subprocess.run(cmd, check=False, stdout=subprocess.PIPE, text=True).stdout
        print(out, end="", flush=True)
        if cmd[0].endswith("bench_bom"):
            m = re.search(r"median ([0-9.]+) s", out)
            bom_seconds = float(m.group(1)) if m else None
    if py:
        log("[micro] openpyxl")
        bom = os.path.join(B, "bom-B100K.xlsx")
        res = measure([py, os.path.join(HERE, "openpyxl_read.py"), bom], B, 0, 1 if quick else 3, slow=True)
        rows = gen_boards.SCALES["B100K"]["parts"]
        sheet = json.load(open(os.path.join(B, "stamp.json")))["sheet_xml_bytes"]
        if "error" in res:
            print("openpyxl read-only  failed: " + res["error"])
        else:
            print("openpyxl read-only  %s: median %.2f s (CPU %.2f s) over %d runs: %.0f rows/s, %.1f MB/s of "
                  "sheet XML; peak RSS %.1f MiB" % (bom, res["median"], res["cpu"], res["runs"], rows / res["median"],
                                                    mb(sheet) / res["median"], res["rss"] / 1048576))
            if bom_seconds:
                print("  parseBOM / openpyxl on the same file in this run: %.1fx the rows/s (wall medians)" %
                      (res["median"] / bom_seconds))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build-dir", default=os.path.join(REPO, "build"))
    ap.add_argument("--scales", default="S,M,L,XL")
    ap.add_argument("--modes", default="pads,pro")
    ap.add_argument("--no-micro", action="store_true")
    ap.add_argument("--no-baseline", action="store_true")
    ap.add_argument("--quick", action="store_true", help="fewer runs: a smoke test of the kit, not figures")
    args = ap.parse_args()

    build_dir = os.path.abspath(args.build_dir)
    binary = os.path.join(build_dir, "wirebrief")
    if not os.path.exists(binary):
        sys.exit("no binary at %s: build first (make build)" % binary)
    for tool in ("hyperfine", "/usr/bin/time", "unzip"):
        if not shutil.which(tool):
            sys.exit("%s is missing (scripts/install-deps.sh installs it)" % tool)
    py = find_baseline_python()
    if not py:
        log("no Python with yaml and openpyxl: the baseline is left out")
    build_type = "?"
    cache = os.path.join(build_dir, "CMakeCache.txt")
    if os.path.exists(cache):
        for line in open(cache):
            if line.startswith("CMAKE_BUILD_TYPE:"):
                build_type = line.split("=", 1)[1].strip()
    runs = QUICK_RUNS if args.quick else RUNS
    scales = [s for s in args.scales.split(",") if s]
    modes = [m for m in args.modes.split(",") if m]

    log("generating boards in %s" % WORK)
    for s in scales:
        gen_boards.generate(s, WORK)
    print("wirebrief benchmark kit: binary %s (%s), baseline %s, %d cores, load average %.1f at start" % (
        binary, build_type, py or "none", os.cpu_count(), os.getloadavg()[0]))
    cases = [run_case(s, m, binary, runs) for s in scales for m in modes]
    for c in cases:
        if py and not args.no_baseline and "error" not in c["wirebrief"]:
            run_peers(c, py, runs)
        print_case(c)
        sys.stdout.flush()
    print_summary(cases)
    print("  load average at the end: %.1f (other work on the machine inflates every figure)" % os.getloadavg()[0])
    with open(os.path.join(WORK, "results.json"), "w") as f:
        json.dump(dict(binary=binary, build_type=build_type, cases=cases), f, indent=1, default=str)
    if not args.no_micro:
        run_micro(build_dir, py, args.quick)


if __name__ == "__main__":
    main()
