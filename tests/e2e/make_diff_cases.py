#!/usr/bin/env python3
"""Makes the inputs of the wirebrief-diff cases in diff_cases/: the example board's brief (OLD)
and, for each kind of change, the brief of the board changed that way (NEW), both written by
wirebrief from the example netlist; the hostile cases take a brief of the writer's fuzz corpus
texts (written by yaml_reader_documents). Then run run_diff_cases.py --update and review.

    make_diff_cases.py --wirebrief BIN --documents-tool BIN
"""
import argparse
import json
import os
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
CASES = os.path.join(HERE, "diff_cases")


def replace(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


def add_part(t):
    t = replace(t, "R10             RES-0402@0402\r\n", "R10             RES-0402@0402\r\nR6              RES-0402@0402\r\n")
    t = replace(t, "*SIGNAL* LED_A\r\nD1.1 U1.18", "*SIGNAL* LED_A\r\nD1.1 U1.18 R6.1")
    t = replace(t, "*SIGNAL* LED_K\r\nD1.2 R5.1", "*SIGNAL* LED_K\r\nD1.2 R5.1 R6.2")
    return replace(t, "PART R1\r\n", 'PART R6\r\n{\r\n"Description" RES 0R 0402\r\n"Part Number" 110-0000\r\n}\r\nPART R1\r\n')


def remove_part(t):
    t = replace(t, "R2              RES-0402@0402\r\n", "")
    t = replace(t, " R2.1", "")
    t = replace(t, "U1.26 R2.2", "U1.26")
    return replace(t, 'PART R2\r\n{\r\n"Description" RES 4.7K 1% 0402\r\n"Part Number" 110-4701\r\n"Depop" FALSE\r\n}\r\n', "")


def change_fields(t):
    t = replace(t, '"Description" RES 10K 1% 0402\r\n"Part Number" 110-1002', '"Description" RES 10K 0.1% 0402\r\n"Part Number" 110-1002-B')
    return replace(t, '"Description" LED GREEN 0603\r\n"Part Number" 140-0001\r\n"Depop" FALSE',
                   '"Description" LED GREEN 0603\r\n"Part Number" 140-0001\r\n"Depop" TRUE')


def move_pin(t):
    t = replace(t, "U1.6 R1.2 SW1.1", "U1.6 SW1.1")
    return replace(t, "*SIGNAL* SWDIO\r\nU1.23 J3.2", "*SIGNAL* SWDIO\r\nU1.23 J3.2 R1.2")


def swap_pins(t):
    t = replace(t, "*SIGNAL* LED_K\r\nD1.2", "*SIGNAL* LED_K\r\nD1.1")
    return replace(t, "*SIGNAL* LED_A\r\nD1.1", "*SIGNAL* LED_A\r\nD1.2")


def rename_net(t):
    return replace(t, "*SIGNAL* I2C_SCL\r\n", "*SIGNAL* SCL_MAIN\r\n")


def split_net(t):
    return replace(t, "*SIGNAL* +24V\r\nJ1.1 D2.1 C5.1 U3.7 U4.2", "*SIGNAL* +24V\r\nJ1.1 D2.1 U4.2\r\n*SIGNAL* VMOT\r\nC5.1 U3.7")


def merge_nets(t):
    return replace(t, "U1.26 R2.2\r\n*SIGNAL* I2C_SDA\r\n", "U1.26 R2.2\r\n")


CHANGES = {
    "component_added": add_part, "component_removed": remove_part, "component_fields_changed": change_fields,
    "pin_moved": move_pin, "pins_swapped": swap_pins, "net_renamed": rename_net, "net_split": split_net,
    "nets_merged": merge_nets,
}


def brief(wirebrief, netlist_text):
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "board.asc")
        with open(path, "wb") as f:
            f.write(netlist_text.encode("latin-1"))
        subprocess.run([wirebrief, "board.asc"], cwd=scratch, check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(scratch, "outputs", "show-wirebrief-board.yaml"), "rb") as f:
            return f.read()


def write_case(name, args, files, status=None):
    folder = os.path.join(CASES, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "files"))
    for file_name, data in files.items():
        with open(os.path.join(folder, "files", file_name), "wb") as f:
            f.write(data)
    with open(os.path.join(folder, "case.json"), "w") as f:
        json.dump({"args": args, "status": status}, f, indent=2)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wirebrief", required=True)
    parser.add_argument("--documents-tool", required=True)
    args = parser.parse_args()
    with open(os.path.join(ROOT, "examples", "motor-driver.asc"), "rb") as f:
        netlist = f.read().decode("latin-1")
    old = brief(args.wirebrief, netlist)
    empty = b"components: {}\nnets: {}\n"
    write_case("identical", ["old.yaml", "new.yaml"], {"old.yaml": old, "new.yaml": old})
    write_case("identical_brief_flag", ["-q", "old.yaml", "new.yaml"], {"old.yaml": old, "new.yaml": old})
    for name, change in CHANGES.items():
        write_case(name, ["old.yaml", "new.yaml"], {"old.yaml": old, "new.yaml": brief(args.wirebrief, change(netlist))})
    write_case("every_change_json", ["--json", "old.yaml", "new.yaml"],
               {"old.yaml": old, "new.yaml": brief(args.wirebrief, merge_nets(split_net(swap_pins(change_fields(add_part(netlist))))))})
    write_case("differ_brief_flag", ["--brief", "old.yaml", "new.yaml"],
               {"old.yaml": old, "new.yaml": brief(args.wirebrief, rename_net(netlist))})
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([args.documents_tool, "--out", scratch, "--corpus", os.path.join(ROOT, "fuzz", "corpus", "yaml_writer_fuzz")],
                       check=True, stdout=subprocess.DEVNULL)
        # The documents of the most texts: every key, value and item a hostile text.
        documents = sorted((os.path.getsize(os.path.join(scratch, n)), n) for n in os.listdir(scratch) if n.endswith(".yaml"))
        hostile = [open(os.path.join(scratch, n), "rb").read() for _, n in documents[-2:]]
    write_case("hostile_texts_removed", ["old.yaml", "new.yaml"], {"old.yaml": hostile[0], "new.yaml": empty})
    write_case("hostile_texts_added_json", ["--json", "old.yaml", "new.yaml"], {"old.yaml": empty, "new.yaml": hostile[1]})
    write_case("hostile_texts_against_each_other", ["old.yaml", "new.yaml"], {"old.yaml": hostile[0], "new.yaml": hostile[1]})
    with open(os.path.join(ROOT, "examples", "sensor-hub.xlsx"), "rb") as f:
        workbook = f.read(300)
    write_case("not_yaml_a_workbook", ["old.yaml", "sensor-hub.xlsx"], {"old.yaml": old, "sensor-hub.xlsx": workbook})
    write_case("not_yaml_indentation", ["old.yaml", "new.yaml"],
               {"old.yaml": old, "new.yaml": b"components: {}\nnets: {}\n  - x\n"})
    write_case("yaml_not_a_brief", ["old.yaml", "new.yaml"],
               {"old.yaml": b"components:\n    R1:\n        desc: RES\n        depop: maybe\n        pins: {}\nnets: {}\n", "new.yaml": old})
    write_case("yaml_without_nets", ["old.yaml", "new.yaml"], {"old.yaml": old, "new.yaml": b"components: {}\n"})
    write_case("missing_file", ["old.yaml", "missing.yaml"], {"old.yaml": old})
    write_case("one_operand", ["old.yaml"], {"old.yaml": old})
    write_case("unknown_option", ["--colour", "old.yaml", "old.yaml"], {"old.yaml": old})
    write_case("help", ["-h"], {})
    write_case("version", ["--version"], {})


if __name__ == "__main__":
    main()
