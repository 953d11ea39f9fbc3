#!/usr/bin/python3
"""Reader differential test: the documents that yaml_reader_documents writes (boards of hostile
texts and of the texts of the writer's fuzz corpus) are loaded by PyYAML's SafeLoader and
CSafeLoader (YAML 1.1), ruamel.yaml's safe loader (YAML 1.2), js-yaml (read_js_yaml.js) and
yaml-cpp (in yaml_reader_documents itself). Every key and value must come back as the text it was
written from: a str with the text's characters, or, for a text that is not UTF-8, the bytes of
its "!!binary" scalar; "depop" comes back as the boolean true. A few texts that js-yaml or
yaml-cpp cannot read back in the document's form (reader_documents.cpp says which and why) are
left out for that reader.

  reader_differential.py --documents-tool PATH [--corpus DIR] [--node PATH] [--keep DIR]

Needs Debian's python3-yaml, python3-ruamel.yaml and node-js-yaml (scripts/install-deps.sh).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

import yaml
from ruamel.yaml import YAML

HERE = os.path.dirname(os.path.abspath(__file__))


def as_hex(value):
    """A loaded text as the hex of its bytes; anything else as a tagged repr that cannot equal a
    hex text."""
    if isinstance(value, str):
        return value.encode("utf-8", "surrogatepass").hex()
    if isinstance(value, (bytes, bytearray)):
        return bytes(value).hex()
    return f"<{type(value).__name__} {value!r}>"


def normalise(document):
    """The loaded document in the form of the expected tables (texts as hex)."""
    if not isinstance(document, dict):
        return {"<not a mapping>": repr(document)}
    out = {"components": {}, "nets": {}}
    for ref, record in (document.get("components") or {}).items():
        fields = {}
        for name, value in (record or {}).items():
            if name == "pins":
                fields["pins"] = {as_hex(k): as_hex(v) for k, v in (value or {}).items()}
            elif name == "depop":
                fields["depop"] = value if value is True else as_hex(value)
            else:
                fields[str(name)] = as_hex(value)
        out["components"][as_hex(ref)] = fields
    for name, items in (document.get("nets") or {}).items():
        out["nets"][as_hex(name)] = [as_hex(item) for item in (items or [])]
    return out


def shown(hex_text):
    if hex_text.startswith("<"):
        return hex_text
    data = bytes.fromhex(hex_text)
    try:
        return repr(data.decode("utf-8"))
    except UnicodeDecodeError:
        return repr(data)


def differences(want, got):
    """One line per key or value that did not come back as written."""
    out = []
    for section in ("components", "nets"):
        w, g = want.get(section, {}), got.get(section, {})
        for key in sorted(set(w) - set(g)):
            out.append(f"{section} key {shown(key)} came back as another key or went missing")
        for key in sorted(set(w) & set(g)):
            if section == "nets":
                for i, (a, b) in enumerate(zip(w[key], g[key])):
                    if a != b:
                        out.append(f"item {i} of net {shown(key)}: {shown(a)} came back as {shown(b)}")
                if len(w[key]) != len(g[key]):
                    out.append(f"net {shown(key)} has {len(g[key])} items, not {len(w[key])}")
                continue
            for field in sorted(set(w[key]) | set(g[key])):
                a, b = w[key].get(field), g[key].get(field)
                if field == "pins" and a is not None and b is not None:
                    for pin in sorted(set(a) - set(b)):
                        out.append(f"pin key {shown(pin)} of {shown(key)} came back as another key")
                    for pin in sorted(set(a) & set(b)):
                        if a[pin] != b[pin]:
                            out.append(f"pin {shown(pin)} of {shown(key)}: {shown(a[pin])} came back as {shown(b[pin])}")
                elif a != b:
                    show = (lambda v: repr(v)) if field == "depop" else (lambda v: shown(v) if v else repr(v))
                    out.append(f"{field} of {shown(key)}: {show(a)} came back as {show(b)}")
    return out


def python_readers():
    readers = [("PyYAML SafeLoader", lambda text: yaml.load(text, Loader=yaml.SafeLoader))]
    if getattr(yaml, "CSafeLoader", None) is not None:
        readers.append(("PyYAML CSafeLoader", lambda text: yaml.load(text, Loader=yaml.CSafeLoader)))
    # YAML 1.2 unless a document says otherwise; with its C parser (the default) and without.
    readers.append(("ruamel.yaml safe (YAML 1.2)", YAML(typ="safe").load))
    readers.append(("ruamel.yaml safe pure (YAML 1.2)", YAML(typ="safe", pure=True).load))
    return readers


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--documents-tool", required=True)
    parser.add_argument("--corpus")
    parser.add_argument("--node", default="node")
    parser.add_argument("--keep", help="write the documents here instead of a scratch directory")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="wirebrief-readers-") as scratch:
        out_dir = args.keep or scratch
        command = [args.documents_tool, "--out", out_dir]
        if args.corpus:
            command += ["--corpus", args.corpus]
        cpp = subprocess.run(command, stdout=subprocess.PIPE, text=True)
        problems = [line for line in cpp.stdout.splitlines() if not line.startswith("yaml-cpp: ")]
        print(cpp.stdout.splitlines()[-1] if cpp.stdout else "yaml-cpp: no output")
        if cpp.returncode not in (0, 1):
            print(f"yaml_reader_documents exited with {cpp.returncode}")
            return 1

        names = sorted(n[:-5] for n in os.listdir(out_dir) if n.endswith(".yaml"))
        expected = {}
        for name in names:
            with open(os.path.join(out_dir, name + ".json"), encoding="ascii") as f:
                expected[name] = json.load(f)

        for reader, load in python_readers():
            bad = 0
            for name in names:
                with open(os.path.join(out_dir, name + ".yaml"), "rb") as f:
                    text = f.read().decode("utf-8")
                try:
                    lines = differences(expected[name], normalise(load(text)))
                except Exception as error:  # a reader that refuses the document loses every text
                    lines = [f"cannot load: {type(error).__name__}: {str(error).splitlines()[0]}"]
                problems += [f"{reader} {name}.yaml: {line}" for line in lines]
                bad += 1 if lines else 0
            print(f"{reader}: {len(names)} documents, {bad} with differences")

        env = dict(os.environ)
        env["NODE_PATH"] = os.pathsep.join(p for p in (env.get("NODE_PATH"), "/usr/share/nodejs") if p)
        node = subprocess.run([args.node, os.path.join(HERE, "read_js_yaml.js"), out_dir, *names],
                              stdout=subprocess.PIPE, text=True, env=env)
        if node.returncode != 0:
            print(f"js-yaml reader exited with {node.returncode}")
            return 1
        loaded = json.loads(node.stdout)
        bad = 0
        js_names = [name for name in names if "js-yaml" not in expected[name]["skip"]]
        for name in js_names:
            result = loaded[name]
            if "error" in result:
                lines = [f"cannot load: {result['error']}"]
            else:
                lines = differences(expected[name], result["document"])
            problems += [f"js-yaml {name}.yaml: {line}" for line in lines]
            bad += 1 if lines else 0
        print(f"js-yaml: {len(js_names)} documents ({len(names) - len(js_names)} with texts it cannot read "
              f"back left out), {bad} with differences")

    for line in problems:
        print(line)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
