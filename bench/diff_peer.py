#!/usr/bin/env python3
"""The peer of wirebrief-diff for the benchmark: the script a speed-minded user writes for the same
report -- PyYAML with its C loader (CSafeLoader, libyaml), dictionaries and sets, the same change
model (components added, removed and changed; two-pin parts swapped; nets added, removed,
renamed and changed), the report written with PyYAML's C emitter. Exit status as wirebrief-diff.

    diff_peer.py OLD NEW
"""
import sys
from collections import Counter

import yaml


def load(path):
    with open(path, "rb") as f:
        return yaml.load(f, Loader=yaml.CSafeLoader)


def compare(old, new):
    oc, on = old["components"] or {}, old["nets"] or {}
    nc, nn = new["components"] or {}, new["nets"] or {}
    removed_nets = {n: p for n, p in on.items() if n not in nn}
    added_nets = {n: p for n, p in nn.items() if n not in on}
    by_pins = {}
    for name in sorted(added_nets):
        by_pins.setdefault(tuple(sorted(added_nets[name] or [])), []).append(name)
    renamed = {}
    for name in sorted(removed_nets):
        candidates = by_pins.get(tuple(sorted(removed_nets[name] or [])))
        if candidates:
            renamed[name] = candidates.pop(0)
    for old_name, new_name in renamed.items():
        del removed_nets[old_name]
        del added_nets[new_name]
    changed_nets = {}
    for name, pins in on.items():
        if name in nn and pins != nn[name]:
            before, after = Counter(pins or []), Counter(nn[name] or [])
            joined, left = sorted((after - before).elements()), sorted((before - after).elements())
            if joined or left:
                changed_nets[name] = {"joined": joined, "left": left}
    added = {d: r for d, r in nc.items() if d not in oc}
    removed = {d: r for d, r in oc.items() if d not in nc}
    changed, swapped = {}, {}
    for d, before in oc.items():
        after = nc.get(d)
        if after is None:
            continue
        entry = {}
        for field in ("desc", "id", "depop", "internal_id"):
            if before.get(field) != after.get(field):
                entry[field] = {"old": before.get(field, ""), "new": after.get(field, "")}
        bp, ap = before.get("pins") or {}, after.get("pins") or {}
        pins_changed = {k: {"old": v, "new": ap[k]} for k, v in bp.items()
                        if k in ap and renamed.get(v, v) != ap[k]}
        added_pins = {k: v for k, v in ap.items() if k not in bp}
        removed_pins = {k: v for k, v in bp.items() if k not in ap}
        if (len(bp) == 2 and len(ap) == 2 and len(pins_changed) == 2 and not added_pins and not removed_pins):
            (k1, c1), (k2, c2) = pins_changed.items()
            if c1["new"] == renamed.get(c2["old"], c2["old"]) and c2["new"] == renamed.get(c1["old"], c1["old"]) \
                    and c1["new"] != c2["new"]:
                swapped[d] = pins_changed
                pins_changed = {}
        if pins_changed:
            entry["pins_changed"] = pins_changed
        if added_pins:
            entry["pins_added"] = added_pins
        if removed_pins:
            entry["pins_removed"] = removed_pins
        if entry:
            changed[d] = entry
    for d, pins in swapped.items():
        (k1, c1), (k2, c2) = pins.items()
        for a, b in ((c2["new"], c1["new"]), ):
            ca, cb = changed_nets.get(a), changed_nets.get(b)
            if not ca or not cb:
                continue
            x = next((p for p in ca["left"] if p.startswith(d + "-") and p in cb["joined"]), None)
            y = next((p for p in ca["joined"] if p.startswith(d + "-") and p != x and p in cb["left"]), None)
            if x and y:
                ca["left"].remove(x), cb["joined"].remove(x), ca["joined"].remove(y), cb["left"].remove(y)
    changed_nets = {n: {k: v for k, v in c.items() if v} for n, c in changed_nets.items() if c["joined"] or c["left"]}
    return {
        "summary": {"components_added": len(added), "components_removed": len(removed),
                    "components_changed": len(changed), "pins_swapped": len(swapped),
                    "nets_added": len(added_nets), "nets_removed": len(removed_nets),
                    "nets_renamed": len(renamed), "nets_changed": len(changed_nets)},
        "components_added": added, "components_removed": removed, "components_changed": changed,
        "pins_swapped": swapped, "nets_added": added_nets, "nets_removed": removed_nets,
        "nets_renamed": renamed, "nets_changed": changed_nets,
    }


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: diff_peer.py OLD NEW\n")
        return 2
    report = compare(load(sys.argv[1]), load(sys.argv[2]))
    sys.stdout.write(yaml.dump(report, Dumper=yaml.CSafeDumper, sort_keys=False, allow_unicode=True, width=1 << 30))
    return 1 if any(report["summary"].values()) else 0


if __name__ == "__main__":
    sys.exit(main())
