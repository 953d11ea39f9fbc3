#!/usr/bin/env python3
"""What a user would write instead of wirebrief: the same job in plain Python.

openpyxl (read-only) for the workbook, re for the netlists, an indexed merge, and PyYAML for the
document: with its libyaml emitter (yaml.CSafeDumper) when PyYAML has it, as a user who cares
about speed writes it (the peer of the benchmark kit), or with the pure-Python emitter
(--emitter python). It does the same work on the same files; its bytes are not wirebrief's
(plain key sort, line folding, other quoting).

    baseline.py -m pads board.asc
    baseline.py -m pro bom.xlsx netlist.txt
    [-s]  leave depopulated parts out
    [--emitter c|python]  the YAML emitter (default: c, the libyaml one, when PyYAML has it)

Writes outputs/<show|hide>-baseline-<project>.yaml below the current directory.
"""

import argparse
import os
import re
from collections import defaultdict

import yaml

PART_BLOCK = re.compile(r"PART\s+([A-Z0-9\-_]+)\s*\{([^}]*)\}")
ATTRIBUTE = re.compile(r'"([^"]+)"\s+([^\r\n]+)')
SIGNAL = re.compile(r"\*SIGNAL\*\s+([^\r\n]+)(.*?)(?=\*SIGNAL\*|\n\*|\Z)", re.S)
PIN_TOKEN = re.compile(r"([A-Z0-9\-_]+)\.([A-Z0-9]+)")


def read_pads(path):
    with open(path, encoding="cp1252", errors="replace") as f:
        text = f.read()
    parts = {}
    misc = text.find("*MISC*")
    if misc >= 0:
        for ref, body in PART_BLOCK.findall(text, misc):
            attrs = {}
            for name, value in ATTRIBUTE.findall(body):
                value = value.strip()
                if name == "Description":
                    attrs["description"] = value
                elif name == "Part Number":
                    attrs["part_number"] = value
                elif name == "Depop":
                    attrs["depop"] = value.lower() == "true"
            parts[ref] = attrs
    nets = {}
    start = text.find("*NET*")
    if start >= 0:
        for m in SIGNAL.finditer(text, start):
            nets[m.group(1).strip()] = ["%s-%s" % t for t in PIN_TOKEN.findall(m.group(2))]
    return parts, {}, nets


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value).strip()


def read_bom(path):
    import openpyxl

    wb = openpyxl.load_workbook(path, read_only=True, data_only=True)
    ws = wb.worksheets[0]
    rows = ws.iter_rows(values_only=True)
    header = [cell_text(c) for c in next(rows)]
    col = {h: i for i, h in enumerate(header)}
    ref_col = col["Ref Designator"]
    fields = [(col[h], key) for h, key in (("Description", "description"),
                                            ("Part Number", "part_number"),
                                            ("Internal ID", "internal_id")) if h in col]
    depop_col = col.get("DEPOP")
    parts = {}
    for row in rows:
        if ref_col >= len(row):
            continue
        ref = cell_text(row[ref_col])
        if not ref:
            continue
        attrs = {}
        for i, key in fields:
            if i < len(row):
                attrs[key] = cell_text(row[i])
        if depop_col is not None and depop_col < len(row):
            attrs["depop"] = cell_text(row[depop_col]).lower() == "true"
        parts[ref] = attrs
    wb.close()
    return parts


def read_pro_netlist(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    pin_names = {}
    m = re.search(r"BEGIN_COMPPINS\r?\n(.*?)\r?\nEND_COMPPINS", text, re.S)
    if m:
        for line in m.group(1).split("\n"):
            line = line.strip()
            if not line or line.startswith("######"):
                continue
            c = re.match(r"^([A-Z0-9]+)\((.*)\)$", line)
            if not c:
                continue
            pins = {}
            for group in re.findall(r"\(([^)]+)\)", c.group(2)):
                if ":" in group:
                    num, name = group.split(":", 1)
                    pins[num] = name
            pin_names[c.group(1)] = pins
    nets = {}
    m = re.search(r"BEGIN_NETS\r?\n(.*?)\r?\nEND_NETS", text, re.S)
    if m:
        for line in m.group(1).split("\n"):
            line = line.strip()
            if not line or line.startswith("######"):
                continue
            n = re.match(r"^([^:]+):(.*);$", line)
            if not n:
                continue
            refs = []
            for entry in n.group(2).split(","):
                e = re.match(r"^([A-Z0-9]+)\(([0-9A-Z]+):", entry.strip())
                if e:
                    refs.append("%s-%s" % e.groups())
            nets[n.group(1)] = refs
    return pin_names, nets


def pin_order(entry):
    num = entry[0]
    return (0, int(num), "") if num.isdigit() else (1, 0, num)


def merge(parts, pin_names, nets, variant):
    by_ref = defaultdict(list)
    for net, refs in nets.items():
        for pin_ref in refs:
            ref, _, num = pin_ref.partition("-")
            by_ref[ref].append((num, net))
    components = {}
    for ref, attrs in parts.items():
        depop = attrs.get("depop") is True
        if variant == "hide" and depop:
            continue
        comp = {}
        if attrs.get("description"):
            comp["desc"] = attrs["description"]
        if attrs.get("part_number"):
            comp["id"] = attrs["part_number"]
        if variant == "show" and depop:
            comp["depop"] = True
        if attrs.get("internal_id"):
            comp["internal_id"] = attrs["internal_id"]
        names = pin_names.get(ref, {})
        pins = {}
        for num, net in sorted(by_ref.get(ref, ()), key=pin_order):
            name = names.get(num)
            pins[name if name and name != "N/A" else num] = net
        comp["pins"] = pins
        components[ref] = comp
    return {"components": components, "nets": nets}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-m", "--mode", choices=["pads", "pro"], required=True)
    ap.add_argument("-s", "--simplified", action="store_true")
    ap.add_argument("--emitter", choices=["c", "python"], default="c")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    if args.mode == "pads":
        netlist = args.files[0]
        parts, pin_names, nets = read_pads(netlist)
        project = os.path.splitext(os.path.basename(netlist))[0]
    else:
        bom = next(f for f in args.files if f.endswith(".xlsx"))
        netlist = next(f for f in args.files if not f.endswith(".xlsx"))
        parts = read_bom(bom)
        pin_names, nets = read_pro_netlist(netlist)
        project = os.path.splitext(os.path.basename(bom))[0]
    variant = "hide" if args.simplified else "show"
    doc = merge(parts, pin_names, nets, variant)
    os.makedirs("outputs", exist_ok=True)
    path = "outputs/%s-baseline-%s.yaml" % (variant, project)
    dumper = yaml.SafeDumper
    if args.emitter == "c" and hasattr(yaml, "CSafeDumper"):
        dumper = yaml.CSafeDumper
    with open(path, "w", encoding="utf-8") as f:
        yaml.dump(doc, f, Dumper=dumper)
    print("Generated: " + path)


if __name__ == "__main__":
    main()
