#!/usr/bin/env python3
"""Random revisions of a board, and what wirebrief-diff must say about them.

Takes a board of bench/gen_boards.py, applies N random changes of every kind -- parts added,
removed and renumbered; part numbers, descriptions and population changed; pins moved between
nets; nets renamed, split and merged; the pins of two-pin parts swapped -- and writes the inputs
of both revisions (pads: a Standard netlist; pro: a Pro netlist and its BOM workbook). It runs
wirebrief on both and wirebrief-diff on the two briefs (YAML and JSON), and checks that the change
document reports exactly the changes it made: the ground truth comes from the changes, not from
a second comparison of the briefs.

The changes do not overlap where their effects would: a part is changed once; a net that is
renamed, split or merged, or that holds a swapped part, belongs to that change alone, with all
its parts. Parts added, removed, renumbered and moved pins may share the other nets, whose
changes add up.

    revisions.py --wirebrief BIN --diff BIN [--parts N | --scale S] [--changes N] [--seed N]
                 [--modes pads,pro] [--schema FILE] [--keep DIR] [--time]
Exit status 0 when every check passes.
"""
import argparse
import copy
import json
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
import gen_boards  # noqa: E402

SWAPPABLE = ("R", "C", "L", "D")


class Revision:
    """A board (gen_boards' parts and nets) being changed, and the changes expected of the diff."""

    def __init__(self, parts, nets, rng, mode):
        self.old_parts = parts
        self.parts = {p["ref"]: copy.deepcopy(p) for p in parts}
        self.order = [p["ref"] for p in parts]
        self.nets = {name: list(pins) for name, pins in nets}
        self.net_order = [name for name, _ in nets]
        self.rng = rng
        self.mode = mode
        self.used_parts = set()
        self.exclusive_nets = set()
        self.power = set(["GND"] + gen_boards.RAILS)
        self.fresh = 0
        self.expected = dict(added={}, removed={}, changed={}, swapped={}, nets_added={},
                             nets_removed={}, nets_renamed={}, joined={}, left={})
        self.net_of = {}
        for name, pins in self.nets.items():
            for ref, num in pins:
                self.net_of[(ref, num)] = name

    # --- what a brief shows -------------------------------------------------------------------
    def designator(self, ref):
        part = self.parts.get(ref) or next(p for p in self.old_parts if p["ref"] == ref)
        return gen_boards.std_ref(part) if self.mode == "pads" else ref

    def pin_ref(self, ref, num):
        return "%s-%s" % (self.designator(ref), num)

    def pin_key(self, part, num):
        if self.mode == "pads":
            return num
        name = dict(part["pins"]).get(num, "")
        return num if name in ("", "N/A", num) else name

    def unique_key(self, ref, num):
        """Whether the pin's key is its own (pro mode: two pins of a part may share a name, and
        so one key of the brief)."""
        part = self.parts[ref]
        key = self.pin_key(part, num)
        return sum(1 for n, _ in part["pins"] if self.pin_key(part, n) == key) == 1

    def record_pins(self, part):
        pins = {}
        for num, _ in part["pins"]:
            net = self.net_of.get((part["ref"], num))
            if net is not None:
                pins[self.pin_key(part, num)] = net
        return pins

    # --- picking targets ----------------------------------------------------------------------
    def pick(self, population, fits, count=1):
        """`count` distinct members of the population that fit, chosen at random; fewer when
        there are not as many. Random draws first, then the whole population, so a large
        board is not walked for every change."""
        chosen = []
        for _ in range(min(len(population), 300)):
            candidate = population[self.rng.randrange(len(population))]
            if candidate not in chosen and fits(candidate):
                chosen.append(candidate)
                if len(chosen) == count:
                    return chosen
        rest = [c for c in population if c not in chosen and fits(c)]
        return chosen + self.rng.sample(rest, min(len(rest), count - len(chosen)))

    def part_fits(self, ref, kinds=None, connected=True):
        p = self.parts.get(ref)
        if p is None or ref in self.used_parts or (kinds and p["kind"] not in kinds):
            return False
        nets = [self.net_of.get((ref, n)) for n, _ in p["pins"]]
        if any(n in self.exclusive_nets for n in nets if n):
            return False
        return not connected or (nets and None not in nets)

    def pick_part(self, kinds=None, connected=True, fits=lambda ref: True):
        chosen = self.pick(self.order, lambda ref: self.part_fits(ref, kinds, connected) and fits(ref))
        return chosen[0] if chosen else None

    def net_fits(self, name, least, most=6):
        pins = self.nets.get(name)
        if pins is None or name in self.exclusive_nets or name in self.power:
            return False
        if not least <= len(pins) <= most:
            return False
        if any(ref in self.used_parts for ref, _ in pins):
            return False
        return len(set(pins)) == len(pins) and all(self.unique_key(ref, num) for ref, num in pins)

    def pick_nets(self, least, count=1):
        return self.pick(self.net_order, lambda name: self.net_fits(name, least), count)

    def take_net(self, name):
        """A net that one change owns, with all its parts."""
        self.exclusive_nets.add(name)
        for ref, _ in self.nets[name]:
            self.used_parts.add(ref)

    def shared_net(self):
        return self.pick(self.net_order, lambda n: n in self.nets and n not in self.exclusive_nets)[0]

    def fresh_name(self, prefix):
        self.fresh += 1
        return "%s%d" % (prefix, self.fresh)

    def component_change(self, ref):
        return self.expected["changed"].setdefault(self.designator(ref), {})

    def net_joined(self, net, pin):
        self.expected["joined"].setdefault(net, []).append(pin)

    def net_left(self, net, pin):
        self.expected["left"].setdefault(net, []).append(pin)

    # --- the changes --------------------------------------------------------------------------
    def add_part(self):
        self.fresh += 1
        ref = "R%d" % (900000 + self.fresh)
        part = dict(ref=ref, kind="R", ptype="RES-0402", decal="0402", desc="RES NEW %d 0402" % self.fresh,
                    pn="PN-NEW-%d" % self.fresh, depop=False, pins=[("1", "1"), ("2", "2")], value=None,
                    intid="")
        self.parts[ref] = part
        self.order.append(ref)
        self.used_parts.add(ref)
        for num in ("1", "2"):
            net = self.shared_net()
            self.nets[net].append((ref, num))
            self.net_of[(ref, num)] = net
            self.net_joined(net, self.pin_ref(ref, num))
        self.expected["added"][self.designator(ref)] = self.record_pins(part)

    def remove_part(self):
        ref = self.pick_part(connected=False)
        if ref is None:
            return
        part = self.parts[ref]
        self.expected["removed"][self.designator(ref)] = self.record_pins(part)
        self.detach(ref)
        del self.parts[ref]
        self.used_parts.add(ref)

    def detach(self, ref):
        part = self.parts[ref]
        for num, _ in part["pins"]:
            net = self.net_of.pop((ref, num), None)
            if net is None:
                continue
            self.nets[net] = [pin for pin in self.nets[net] if pin != (ref, num)]
            self.net_left(net, self.pin_ref(ref, num))

    def renumber_part(self):
        ref = self.pick_part(kinds=("R", "C", "L", "D", "U", "J"), connected=False)
        if ref is None:
            return
        part = self.parts[ref]
        self.fresh += 1
        new_ref = "%s%d" % (part["kind"], 800000 + self.fresh)
        self.expected["removed"][self.designator(ref)] = self.record_pins(part)
        places = {num: self.net_of.get((ref, num)) for num, _ in part["pins"]}
        self.detach(ref)
        del self.parts[ref]
        moved = dict(part, ref=new_ref)
        self.parts[new_ref] = moved
        self.order.append(new_ref)
        for num, net in places.items():
            if net is None:
                continue
            self.nets[net].append((new_ref, num))
            self.net_of[(new_ref, num)] = net
            self.net_joined(net, self.pin_ref(new_ref, num))
        self.used_parts.update((ref, new_ref))
        self.expected["added"][self.designator(new_ref)] = self.record_pins(moved)

    def change_field(self, field):
        ref = self.pick_part(connected=False, fits=lambda r: self.parts[r]["desc"].isascii())
        if ref is None:
            return
        part = self.parts[ref]
        self.used_parts.add(ref)
        change = self.component_change(ref)
        if field == "depop":
            part["depop"] = not part["depop"]
            change["depop"] = {"old": not part["depop"], "new": part["depop"]}
        elif field == "desc":
            old = part["desc"]
            part["desc"] = self.fresh_name("DESC CHANGED ")
            change["desc"] = {"old": old, "new": part["desc"]}
        else:
            old = part["pn"]
            part["pn"] = self.fresh_name("PN-CHANGED-")
            change["id"] = {"old": old, "new": part["pn"]}

    def move_pin(self):
        ref = self.pick_part(kinds=("R", "C", "L", "D", "J", "U"))
        if ref is None:
            return
        part = self.parts[ref]
        self.used_parts.add(ref)
        nums = [n for n, _ in part["pins"] if self.unique_key(ref, n)]
        if not nums:
            return
        num = self.rng.choice(nums)
        was = self.net_of[(ref, num)]
        net = self.shared_net()
        if net == was:
            return
        self.nets[was].remove((ref, num))
        self.nets[net].append((ref, num))
        self.net_of[(ref, num)] = net
        pin = self.pin_ref(ref, num)
        self.net_left(was, pin)
        self.net_joined(net, pin)
        key = self.pin_key(part, num)
        self.component_change(ref).setdefault("pins_changed", {})[key] = {"old": was, "new": net}

    def rename_net(self):
        nets = self.pick_nets(least=1)
        if not nets:
            return
        name = nets[0]
        self.take_net(name)
        new = self.fresh_name("RENAMED_")
        self.replace_net(name, new, self.nets[name])
        del self.nets[name]
        self.expected["nets_renamed"][name] = new

    def replace_net(self, old, new, pins):
        self.nets.setdefault(new, [])
        self.exclusive_nets.add(new)
        if new not in self.net_order:
            self.net_order.append(new)
        for ref, num in pins:
            self.net_of[(ref, num)] = new
            self.nets[new].append((ref, num))

    def split_net(self):
        nets = self.pick_nets(least=3)
        if not nets:
            return
        name = nets[0]
        self.take_net(name)
        pins = self.nets[name]
        cut = len(pins) // 2
        moved, kept = pins[cut:], pins[:cut]
        self.nets[name] = kept
        new = self.fresh_name("SPLIT_")
        self.replace_net(name, new, moved)
        self.expected["nets_added"][new] = sorted(self.pin_ref(r, n) for r, n in moved)
        for ref, num in moved:
            self.net_left(name, self.pin_ref(ref, num))
            key = self.pin_key(self.parts[ref], num)
            self.component_change(ref).setdefault("pins_changed", {})[key] = {"old": name, "new": new}

    def merge_nets(self):
        nets = self.pick_nets(least=1, count=2)
        if len(nets) < 2:
            return
        into, gone = nets
        self.take_net(into)
        self.take_net(gone)
        pins = self.nets.pop(gone)
        self.expected["nets_removed"][gone] = sorted(self.pin_ref(r, n) for r, n in pins)
        for ref, num in pins:
            self.nets[into].append((ref, num))
            self.net_of[(ref, num)] = into
            self.net_joined(into, self.pin_ref(ref, num))
            key = self.pin_key(self.parts[ref], num)
            self.component_change(ref).setdefault("pins_changed", {})[key] = {"old": gone, "new": into}

    def swappable(self, ref):
        part = self.parts[ref]
        if len(part["pins"]) != 2:
            return False
        (n1, _), (n2, _) = part["pins"]
        a, b = self.net_of[(ref, n1)], self.net_of[(ref, n2)]
        if a == b or a in self.power or b in self.power:
            return False
        return not any(r in self.used_parts for net in (a, b) for r, _ in self.nets[net])

    def swap_pins(self):
        ref = self.pick_part(kinds=SWAPPABLE, fits=self.swappable)
        if ref is None:
            return
        part = self.parts[ref]
        (n1, _), (n2, _) = part["pins"]
        a, b = self.net_of[(ref, n1)], self.net_of[(ref, n2)]
        self.take_net(a)
        self.take_net(b)
        for net, num, other in ((a, n1, n2), (b, n2, n1)):
            i = self.nets[net].index((ref, num))
            self.nets[net][i] = (ref, other)
        self.net_of[(ref, n1)], self.net_of[(ref, n2)] = b, a
        k1, k2 = self.pin_key(part, n1), self.pin_key(part, n2)
        self.expected["swapped"][self.designator(ref)] = {k1: {"old": a, "new": b}, k2: {"old": b, "new": a}}

    def apply(self, count):
        # The changes that own their nets first, so that the others keep off them.
        for _ in range(count):
            self.swap_pins()
            self.rename_net()
            self.split_net()
            self.merge_nets()
        for _ in range(count):
            self.add_part()
            self.remove_part()
            self.renumber_part()
            self.move_pin()
            for field in ("desc", "id", "depop"):
                self.change_field(field)

    def board(self):
        parts = [self.parts[r] for r in self.order if r in self.parts]
        nets = sorted(((n, pins) for n, pins in self.nets.items()), key=lambda t: t[0])
        return parts, nets

    def expected_document(self):
        """What the change document must hold, in the form compare() reads it to."""
        e = self.expected
        changed_nets = {}
        for net in set(e["joined"]) | set(e["left"]):
            joined, left = sorted(e["joined"].get(net, [])), sorted(e["left"].get(net, []))
            if net not in self.nets or net in e["nets_removed"]:
                continue
            entry = {}
            if joined:
                entry["joined"] = joined
            if left:
                entry["left"] = left
            if entry:
                changed_nets[net] = entry
        changed = {d: c for d, c in e["changed"].items() if c}
        return {
            "summary": {
                "components_added": len(e["added"]), "components_removed": len(e["removed"]),
                "components_changed": len(changed), "pins_swapped": len(e["swapped"]),
                "nets_added": len(e["nets_added"]), "nets_removed": len(e["nets_removed"]),
                "nets_renamed": len(e["nets_renamed"]), "nets_changed": len(changed_nets),
            },
            "components_added": e["added"], "components_removed": e["removed"],
            "components_changed": changed, "pins_swapped": e["swapped"],
            "nets_added": e["nets_added"], "nets_removed": e["nets_removed"],
            "nets_renamed": e["nets_renamed"], "nets_changed": changed_nets,
        }


def reported(document):
    """The change document in the form of expected_document(): records as their pins, lists of
    pins sorted (the order of a net's pins is not a change)."""
    out = dict(document)
    out["components_added"] = {d: r["pins"] for d, r in document["components_added"].items()}
    out["components_removed"] = {d: r["pins"] for d, r in document["components_removed"].items()}
    out["nets_added"] = {n: sorted(p) for n, p in document["nets_added"].items()}
    out["nets_removed"] = {n: sorted(p) for n, p in document["nets_removed"].items()}
    out["nets_changed"] = {n: {k: sorted(v) for k, v in c.items()} for n, c in document["nets_changed"].items()}
    return out


def differences(want, got, path=""):
    if isinstance(want, dict) and isinstance(got, dict):
        out = []
        for key in sorted(set(want) | set(got), key=str):
            if key not in got:
                out.append("%s/%s: missing (expected %r)" % (path, key, want[key]))
            elif key not in want:
                out.append("%s/%s: not expected (reported %r)" % (path, key, got[key]))
            else:
                out += differences(want[key], got[key], "%s/%s" % (path, key))
        return out
    return [] if want == got else ["%s: expected %r, reported %r" % (path, want, got)]


def write_inputs(directory, mode, parts, nets, seed):
    os.makedirs(directory, exist_ok=True)
    if mode == "pads":
        path = os.path.join(directory, "board.asc")
        gen_boards.write_standard(path, parts, nets, gen_boards.FastRandom(seed))
        return [path]
    netlist, bom = os.path.join(directory, "board.txt"), os.path.join(directory, "board.xlsx")
    gen_boards.write_pro(netlist, parts, nets, "plain", False)
    gen_boards.write_bom(bom, parts, "text")
    return [bom, netlist]


def run_wirebrief(binary, directory, mode, inputs):
    proc = subprocess.run([binary, "-m", mode] + inputs, cwd=directory, capture_output=True)
    if proc.returncode != 0:
        raise RuntimeError("wirebrief failed in %s: %s" % (directory, proc.stderr.decode(errors="replace")))
    return os.path.join(directory, "outputs", "show-wirebrief-board.yaml")


def check_mode(args, mode, work, validate):
    rng = random.Random("%d-%s" % (args.seed, mode))
    if args.scale:
        parts, nets = gen_boards.build_board(gen_boards.SCALES[args.scale]["parts"], gen_boards.SCALES[args.scale]["seed"])
    else:
        parts, nets = gen_boards.build_board(args.parts, args.seed)
    revision = Revision(parts, nets, rng, mode)
    revision.apply(args.changes)
    new_parts, new_nets = revision.board()
    old = run_wirebrief(args.wirebrief, os.path.join(work, mode, "old"), mode,
                        write_inputs(os.path.join(work, mode, "old"), mode, parts, nets, args.seed))
    new = run_wirebrief(args.wirebrief, os.path.join(work, mode, "new"), mode,
                        write_inputs(os.path.join(work, mode, "new"), mode, new_parts, new_nets, args.seed))
    problems = []
    expected = revision.expected_document()
    for notation in ("yaml", "json"):
        command = [args.diff] + (["--json"] if notation == "json" else []) + [old, new]
        started = time.perf_counter()
        proc = subprocess.run(command, capture_output=True)
        elapsed = time.perf_counter() - started
        if args.time:
            print("%s %s: wirebrief-diff %.3f s" % (mode, notation, elapsed))
        if proc.returncode != 1 or proc.stderr:
            problems.append("%s %s: status %d, stderr %r" % (mode, notation, proc.returncode, proc.stderr[:300]))
            continue
        if notation == "json":
            document = json.loads(proc.stdout)
        else:
            document = load_yaml(proc.stdout)
        if validate:
            problems += ["%s %s: %s" % (mode, notation, c) for c in validate(document)]
        problems += ["%s %s: %s" % (mode, notation, d) for d in differences(expected, reported(document))]
        if args.keep:
            with open(os.path.join(work, mode, "changes." + notation), "wb") as f:
                f.write(proc.stdout)
    same = subprocess.run([args.diff, old, old], capture_output=True)
    if same.returncode != 0:
        problems.append("%s: a brief against itself gave status %d" % (mode, same.returncode))
    counts = expected["summary"]
    print("%s: %s" % (mode, ", ".join("%s %d" % (k, v) for k, v in counts.items())))
    return problems


def load_yaml(data):
    """The YAML change document, a binary text standing as its base64 text (as in JSON)."""
    import yaml

    class Loader(getattr(yaml, "CSafeLoader", yaml.SafeLoader)):
        pass

    Loader.add_constructor("tag:yaml.org,2002:binary",
                           lambda loader, node: "".join(loader.construct_scalar(node).split()))
    return yaml.load(data, Loader=Loader)


def schema_validator(path):
    if not path:
        return None
    import jsonschema
    with open(path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    return lambda document: ["%s: %s" % ("/".join(map(str, e.absolute_path)) or "(top)", e.message)
                             for e in validator.iter_errors(document)][:10]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wirebrief", required=True)
    parser.add_argument("--diff", required=True)
    parser.add_argument("--parts", type=int, default=200)
    parser.add_argument("--scale", choices=sorted(gen_boards.SCALES))
    parser.add_argument("--changes", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--modes", default="pads,pro")
    parser.add_argument("--schema")
    parser.add_argument("--keep", help="keep the revisions and change documents in this directory")
    parser.add_argument("--time", action="store_true", help="print how long each wirebrief-diff run took")
    args = parser.parse_args()
    args.wirebrief, args.diff = os.path.abspath(args.wirebrief), os.path.abspath(args.diff)
    validate = schema_validator(args.schema)
    problems = []
    with tempfile.TemporaryDirectory(prefix="wirebrief-revisions-") as scratch:
        work = os.path.abspath(args.keep) if args.keep else scratch
        for mode in args.modes.split(","):
            problems += check_mode(args, mode, work, validate)
    for problem in problems[:40]:
        print(problem)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
