#!/usr/bin/env python3
"""End-to-end cases: run the real binary in a scratch directory and compare, byte for byte, the
exit status, standard output, standard error (logger timestamps masked) and the files written.

A case is a folder under cases/:
  case.json        {"args": [...], "status": N,
                    "setup": "shell commands run in the scratch directory first (optional)",
                    "combined": true  (optional: stdout and stderr share one pipe, compared as
                                       expected/combined),
                    "skip_if_root": "why" (optional),
                    "as_user": "nobody" (optional: when run as root, the binary runs as this
                               user, so that permission checks apply),
                    "file_size_limit": N (optional: RLIMIT_FSIZE in bytes for the run, with
                               SIGXFSZ ignored, so that writes past N fail with EFBIG),
                    "teardown": "shell commands run after the run (optional); a status other
                                 than 0 fails the case",
                    "heavy": true (optional: large inputs; skipped when WIREBRIEF_E2E_LIGHT=1),
                    "not_on_windows": "why" (optional: a case that cannot hold on Windows, such
                               as POSIX permission bits, symbolic links or resource limits; skipped
                               with --system windows)}
A setup that exits with status 77 skips the case (a condition this machine cannot make).
  files/           copied into the scratch directory (optional)
  expected/stdout, expected/stderr (or expected/combined)
  expected/outputs/  the exact tree of the "outputs" directory; when absent, the run must leave
                     no "outputs" behind.
Logger lines start with "YYYY/MM/DD HH:MM:SS "; expected files write that as "<timestamp> ".

  run_cases.py --binary PATH --cases DIR [--schema FILE] [--only NAME...] [--update]
               [--system windows --runner wine]
--system windows runs the cases of a Windows build, through --runner (a command put before the
binary, such as wine), and skips the cases marked not_on_windows.
--update rewrites the expected files from the actual run (review the diff before committing).
--schema validates every document that a run reports as generated against the JSON Schema of the
document (with PyYAML and python3-jsonschema; a "!!binary" scalar stands as its base64 text).
"""
import argparse
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

TIMESTAMP = re.compile(rb"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} ", re.M)
GENERATED = re.compile(rb"^Generated: (.*)$", re.M)


def mask(data):
    return TIMESTAMP.sub(b"<timestamp> ", data)


# An empty directory in an expected tree holds this file, since git keeps no empty directories.
EMPTY_MARK = ".empty-directory"


def read_tree(root):
    tree = {}
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        if filenames == [EMPTY_MARK] and not dirnames:
            tree[os.path.relpath(dirpath, root) + "/"] = b"<empty directory>"
            continue
        for name in sorted(filenames):
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root)
            if os.path.islink(full):
                tree[rel] = b"<link>"
            else:
                with open(full, "rb") as f:
                    tree[rel] = f.read()
        for name in dirnames:
            full = os.path.join(dirpath, name)
            if not os.listdir(full):
                tree[os.path.relpath(full, root) + "/"] = b"<empty directory>"
    return tree


def write_tree(root, tree):
    shutil.rmtree(root, ignore_errors=True)
    for rel, data in tree.items():
        full = os.path.join(root, rel)
        if rel.endswith("/"):
            os.makedirs(full, exist_ok=True)
            open(os.path.join(full, EMPTY_MARK), "wb").close()
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)


def read_file(path):
    with open(path, "rb") as f:
        return f.read()


def show(data, limit=4000):
    text = data.decode("utf-8", "backslashreplace")
    return text if len(text) <= limit else text[:limit] + "\n[... cut]"


def run_binary(binary, definition, scratch, runner=()):
    combined = definition.get("combined", False)
    command = list(runner) + [binary] + definition["args"]
    if definition.get("as_user") and os.geteuid() == 0:
        os.chmod(scratch, 0o777)
        command = ["setpriv", "--reuid=" + definition["as_user"], "--regid=nogroup", "--clear-groups"] + command
    limit = definition.get("file_size_limit")

    def limit_file_size():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    proc = subprocess.run(
        command, cwd=scratch, preexec_fn=limit_file_size if limit is not None else None,
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT if combined else subprocess.PIPE,
        timeout=definition.get("timeout", 120))
    actual = {"status": proc.returncode}
    if combined:
        actual["combined"] = mask(proc.stdout)
    else:
        actual["stdout"] = proc.stdout
        actual["stderr"] = mask(proc.stderr)
    outputs = os.path.join(scratch, "outputs")
    tree = read_tree(outputs) if os.path.isdir(outputs) and not os.path.islink(outputs) else None
    return actual, tree


def document_validator(schema_path):
    """A function that gives the schema's complaints about one document file, as texts."""
    import jsonschema
    import yaml

    base = getattr(yaml, "CSafeLoader", yaml.SafeLoader)

    class Loader(base):
        pass

    # JSON has no bytes: a binary scalar stands as its base64 text, as the schema says.
    Loader.add_constructor("tag:yaml.org,2002:binary",
                           lambda loader, node: "".join(loader.construct_scalar(node).split()))
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))

    def complaints(path):
        with open(path, "rb") as f:
            try:
                document = yaml.load(f, Loader=Loader)
            except yaml.YAMLError as error:
                return [f"not readable as YAML: {error}"]
        return [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"[:300]
                for e in validator.iter_errors(document)]

    return complaints


def validate_generated(validate, stdout, scratch):
    """The schema's complaints about every document that the run reports as generated."""
    problems = []
    for path in GENERATED.findall(stdout):
        full = os.path.join(scratch, path.decode("utf-8", "surrogateescape"))
        for complaint in validate(full)[:10]:
            problems.append(f"{path.decode('utf-8', 'backslashreplace')} breaks the document schema: {complaint}")
    return problems


def run_case(binary, case_dir, update, validate=None, system="linux", runner=()):
    definition = json.loads(read_file(os.path.join(case_dir, "case.json")))
    if system == "windows" and definition.get("not_on_windows"):
        return "skip", "not on Windows: " + definition["not_on_windows"]
    if definition.get("skip_if_root") and os.geteuid() == 0:
        return "skip", definition["skip_if_root"]
    if definition.get("heavy") and os.environ.get("WIREBRIEF_E2E_LIGHT") == "1":
        return "skip", "heavy case in a light run"
    expected_dir = os.path.join(case_dir, "expected")
    with tempfile.TemporaryDirectory(prefix="wirebrief-e2e-") as scratch:
        files = os.path.join(case_dir, "files")
        if os.path.isdir(files):
            shutil.copytree(files, scratch, dirs_exist_ok=True, symlinks=True)
        if definition.get("setup"):
            setup = subprocess.run(["sh", "-e", "-c", definition["setup"]], cwd=scratch)
            if setup.returncode == 77:
                return "skip", "setup cannot make the case's conditions here"
            if setup.returncode != 0:
                raise RuntimeError(f"setup failed with status {setup.returncode}")
        teardown_status = 0
        schema_problems = []
        try:
            actual, actual_tree = run_binary(binary, definition, scratch, runner)
            if validate is not None and not update:
                schema_problems = validate_generated(validate, actual.get("stdout", actual.get("combined", b"")), scratch)
        finally:
            if definition.get("teardown"):
                teardown_status = subprocess.run(["sh", "-c", definition["teardown"]], cwd=scratch).returncode

    if update:
        definition["status"] = actual["status"]
        with open(os.path.join(case_dir, "case.json"), "w") as f:
            json.dump(definition, f, indent=2, ensure_ascii=False)
            f.write("\n")
        os.makedirs(expected_dir, exist_ok=True)
        for stream in ("stdout", "stderr", "combined"):
            path = os.path.join(expected_dir, stream)
            if stream in actual:
                with open(path, "wb") as f:
                    f.write(actual[stream])
            elif os.path.exists(path):
                os.remove(path)
        if actual_tree is None:
            shutil.rmtree(os.path.join(expected_dir, "outputs"), ignore_errors=True)
        else:
            write_tree(os.path.join(expected_dir, "outputs"), actual_tree)
        return "updated", ""

    problems = list(schema_problems)
    if teardown_status != 0:
        problems.append(f"the teardown check failed with status {teardown_status}")
    if actual["status"] != definition.get("status"):
        problems.append(f"exit status {actual['status']}, expected {definition.get('status')}")
    for stream in ("stdout", "stderr", "combined"):
        if stream not in actual:
            continue
        want = read_file(os.path.join(expected_dir, stream))
        if actual[stream] != want:
            problems.append(f"{stream} differs\n--- expected\n{show(want)}\n--- actual\n{show(actual[stream])}")
    expected_outputs = os.path.join(expected_dir, "outputs")
    want_tree = read_tree(expected_outputs) if os.path.isdir(expected_outputs) else None
    if want_tree != actual_tree:
        if want_tree is None:
            problems.append(f"an outputs directory was left behind: {sorted(actual_tree)}")
        elif actual_tree is None:
            problems.append("no outputs directory was written")
        else:
            for name in sorted(set(want_tree) | set(actual_tree)):
                w, a = want_tree.get(name), actual_tree.get(name)
                if w != a:
                    problems.append(f"outputs/{name} differs\n--- expected\n{show(w or b'<missing>')}"
                                    f"\n--- actual\n{show(a or b'<missing>')}")
    return ("fail", "\n".join(problems)) if problems else ("pass", "")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--schema")
    parser.add_argument("--system", choices=("linux", "windows"), default="linux")
    parser.add_argument("--runner", nargs="?", default="", help="a command that runs the binary (wine)")
    args = parser.parse_args()
    runner = args.runner.split() if args.runner else []
    binary = os.path.abspath(args.binary)
    validate = document_validator(args.schema) if args.schema else None
    names = sorted(n for n in os.listdir(args.cases) if os.path.isfile(os.path.join(args.cases, n, "case.json")))
    if args.only:
        names = [n for n in names if n in args.only]
    failed = 0
    counts = {}
    for name in names:
        try:
            outcome, detail = run_case(binary, os.path.join(args.cases, name), args.update, validate,
                                       args.system, runner)
        except Exception as error:  # a broken case is a failure, not a crash of the runner
            outcome, detail = "fail", f"{type(error).__name__}: {error}"
        counts[outcome] = counts.get(outcome, 0) + 1
        if outcome == "fail":
            failed += 1
            print(f"FAIL {name}\n{detail}\n")
        elif outcome == "skip":
            print(f"skip {name}: {detail}")
    print(", ".join(f"{v} {k}" for k, v in sorted(counts.items())) or "no cases")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
