#!/usr/bin/env python3
"""End-to-end cases of wirebrief-diff: the cases of run_cases.py (the same case.json, files/ and
expected/ folders, compared byte for byte by its run_case), run with the wirebrief-diff binary;
besides, every change document a case prints (status 0 or 1, YAML or --json) is validated
against the JSON Schema of the change document.

  run_diff_cases.py --binary PATH --cases DIR --schema FILE [--only NAME...] [--update]
                    [--system windows --runner wine]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_cases  # noqa: E402


def change_validator(schema_path):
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

    def complaints(case_dir):
        definition = json.loads(run_cases.read_file(os.path.join(case_dir, "case.json")))
        args = definition["args"]
        if definition.get("status") not in (0, 1) or "-q" in args or "--brief" in args:
            return []
        if any(a in ("-h", "--help", "-v", "--version") for a in args):
            return []
        stdout = run_cases.read_file(os.path.join(case_dir, "expected", "stdout"))
        try:
            if "--json" in args or "-j" in args:
                document = json.loads(stdout)
            else:
                document = yaml.load(stdout, Loader=Loader)
        except (ValueError, yaml.YAMLError) as error:
            return [f"the change document does not load: {error}"]
        return [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"[:300]
                for e in validator.iter_errors(document)]

    return complaints


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--cases", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--only", nargs="*")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--system", choices=("linux", "windows"), default="linux")
    parser.add_argument("--runner", nargs="?", default="", help="a command that runs the binary (wine)")
    args = parser.parse_args()
    runner = args.runner.split() if args.runner else []
    binary = os.path.abspath(args.binary)
    validate = change_validator(args.schema)
    names = sorted(n for n in os.listdir(args.cases) if os.path.isfile(os.path.join(args.cases, n, "case.json")))
    if args.only:
        names = [n for n in names if n in args.only]
    failed = 0
    counts = {}
    for name in names:
        case_dir = os.path.join(args.cases, name)
        try:
            outcome, detail = run_cases.run_case(binary, case_dir, args.update, None, args.system, runner)
            if outcome == "pass":
                problems = validate(case_dir)
                if problems:
                    outcome, detail = "fail", "the change document breaks its schema:\n" + "\n".join(problems[:10])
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
