#!/usr/bin/env python3
"""Deterministic generator of realistic benchmark boards.

Each scale is one board written in both input forms:

  board-<S>.asc   Standard ASCII netlist: *PART*, *NET* with wrapped pin lines, *MISC* attribute
                  blocks after the nets, *END*; CR LF line ends, Windows code page (a few B5
                  micro-sign bytes in descriptions).
  board-<S>.txt   Pro netlist: # header, BEGIN_COMPPINS pin names, BEGIN_NETS connections.
  bom-<S>.xlsx    The BOM workbook of the same board: shared strings, numbers stored as numbers
                  for all-digit part numbers and internal IDs, styles on the cells, DEPOP as
                  boolean cells or as TRUE/FALSE/blank texts depending on the scale.

Scales: S (200 parts), M (5,000), L (50,000, ~300k pins), XL (250,000, ~1.5M pins), and B100K:
the workbook of a 100,000-part board only (for the workbook reader micro benchmark).

Standard library only; the same scale always gives the same bytes. Files that are already
there with a matching stamp are left alone.

    gen_boards.py [--out DIR] [--force] SCALE...
"""

import argparse
import hashlib
import io
import json
import os
import random
import sys
import time
import zipfile

# name -> (parts, seed, options)
SCALES = {
    "S": dict(parts=200, seed=11, pro_pin_style="fields", depop_cells="text", pro_crlf=False),
    "M": dict(parts=5_000, seed=12, pro_pin_style="comma", depop_cells="text", pro_crlf=True),
    "L": dict(parts=50_000, seed=13, pro_pin_style="plain", depop_cells="bool", pro_crlf=True),
    "XL": dict(parts=250_000, seed=14, pro_pin_style="plain", depop_cells="bool", pro_crlf=True),
    "B100K": dict(parts=100_000, seed=15, pro_pin_style="plain", depop_cells="bool", pro_crlf=True,
                  bom_only=True),
}

RAILS = ["+3V3", "+1V8", "+1V2", "+5V", "+12V", "VBAT", "+0V9", "VDDQ_1V35", "+2V5", "AVDD_3V3"]

# ---------------------------------------------------------------------------------------------
# Part catalogue


def _res(rng):
    value = rng.choice(["0R", "10R", "22R", "33R", "47R", "100R", "220R", "330R", "470R", "1K",
                        "2.2K", "4.7K", "10K", "22K", "47K", "100K", "1M"])
    pkg = rng.choice(["0201", "0402", "0402", "0603", "0805"])
    tol = rng.choice(["1%", "1%", "5%"])
    return "RES-" + pkg, pkg, "RES %s %s %s" % (value, tol, pkg), value


def _cap(rng):
    value = rng.choice(["10PF", "22PF", "100PF", "1NF", "10NF", "0.1UF", "0.1UF", "0.1UF", "1UF",
                        "4.7UF", "10UF", "22UF", "47UF"])
    pkg = rng.choice(["0201", "0402", "0402", "0603", "0805", "1206"])
    desc_value = value
    if value.endswith("UF") and rng.random() < 0.02:
        desc_value = value[:-2] + "\u00b5F"  # micro sign: B5 in the Standard file's code page
    volt = rng.choice(["6.3V", "10V", "16V", "25V", "50V"])
    diel = rng.choice(["X5R", "X7R", "C0G"])
    return "CAP-" + pkg, pkg, "CAP %s %s %s %s" % (desc_value, volt, diel, pkg), value


def _ind(rng):
    value = rng.choice(["1\u00b5H", "2.2UH", "4.7UH", "10UH"]) if rng.random() < 0.5 else \
        rng.choice(["600R@100MHZ", "120R@100MHZ"])
    if "@" in value:
        return "FB-0603", "0603", "FERRITE BEAD %s 0603" % value, None
    return "IND-1210", "1210", "IND %s 3A 1210" % value, None


# IC templates: part type, decal, pin count, package kind, description, weight
ICS = [
    ("LM1117-3.3", "SOT223", 4, "ldo", "LDO 3.3V 800mA", 10),
    ("TPS62130", "QFN16", 16, "qfn", "Buck Converter 3A, 17V", 6),
    ("LMV358", "SOIC8", 8, "opamp", "Op-Amp Dual Rail-to-Rail", 12),
    ("74LVC1G08", "SOT23-5", 5, "logic", "AND Gate Single 2-Input", 14),
    ("TXS0108E", "TSSOP20", 20, "qfp", "Level Shifter 8-bit", 6),
    ("24LC256", "SOIC8", 8, "eeprom", "EEPROM 256Kbit I2C", 8),
    ("STM32G031K8", "LQFP32", 32, "qfp", "MCU ARM Cortex-M0+ 64KB Flash 32-LQFP", 8),
    ("STM32F405RG", "LQFP64", 64, "qfp", "MCU ARM Cortex-M4, 1MB Flash", 6),
    ("KSZ9031RNX", "QFN48", 48, "qfp", "PHY: Gigabit Ethernet RGMII", 5),
    ("LAN8720A", "QFN24", 24, "qfp", "PHY 10/100 RMII", 5),
    ("STM32H743", "LQFP144", 144, "qfp", "MCU ARM Cortex-M7 2MB Flash 144-LQFP", 2),
    ("MT41K256M16", "FBGA96", 96, "bga", "DDR3L SDRAM 4Gb x16", 3),
    ("XC7A35T", "FGG256", 256, "bga", "FPGA Artix-7 33K cells", 2),
    ("XC7K160T", "FBG484", 484, "bga", "FPGA Kintex-7 160K cells", 1),
]
IC_WEIGHTS = [t[5] for t in ICS]

BGA_ROWS = [c for c in "ABCDEFGHJKLMNPRTUVWY"] + ["AA", "AB", "AC", "AD"]


_IC_PINS = {}


def _ic_pins(kind, n):
    """(number, name) pairs of one IC. Several pins share the name GND (and VDD)."""
    key = (kind, n)
    if key not in _IC_PINS:
        _IC_PINS[key] = _make_ic_pins(kind, n)
    return _IC_PINS[key]


def _make_ic_pins(kind, n):
    if kind == "ldo":
        return [("1", "GND"), ("2", "VOUT"), ("3", "VIN"), ("4", "VOUT")]
    if kind == "opamp":
        return list(zip("12345678", ["OUTA", "-INA", "+INA", "V-", "+INB", "-INB", "OUTB", "V+"]))
    if kind == "logic":
        return list(zip("12345", ["A", "B", "GND", "Y", "VCC"]))
    if kind == "eeprom":
        return list(zip("12345678", ["A0", "A1", "A2", "VSS", "SDA", "SCL", "WP", "VCC"]))
    if kind == "bga":
        side = 1
        while side * side < n:
            side += 1
        balls = []
        for r in BGA_ROWS[:side]:
            for c in range(1, side + 1):
                balls.append("%s%d" % (r, c))
        balls = balls[:n]
        pins = []
        bank = 0
        for i, ball in enumerate(balls):
            m = i % 10
            if m in (0, 5):
                name = "GND"
            elif m == 3:
                name = "VCCINT" if i % 20 == 3 else "VCCO_%d" % (33 + (i // 40) % 3)
            elif i % 37 == 7:
                name = "NC"
            else:
                if i % 16 == 1:
                    bank += 1
                name = "IO_L%d%s_T%d_%d" % (i % 24 + 1, "PN"[i % 2], i % 4, 13 + bank % 4)
            pins.append((ball, name))
        # a few I/O names repeat across banks in real parts; keep names unique except power
        seen = {}
        out = []
        for ball, name in pins:
            if name in ("GND", "NC") or name.startswith("VCC"):
                out.append((ball, name))
                continue
            k = seen.get(name, 0)
            seen[name] = k + 1
            out.append((ball, name if k == 0 else "%s_%d" % (name, k)))
        return out
    # qfp / qfn: every 8th pin is a ground, every 8th (shifted) a supply, the rest port pins
    pins = []
    port = 0
    for i in range(1, n + 1):
        if i % 8 == 0:
            name = "GND" if kind == "qfp" else "PGND"
        elif i % 8 == 4:
            name = "VDD"
        elif i == 1:
            name = "NRST"
        elif i % 29 == 2:
            name = "NC"
        else:
            name = "P%s%d" % ("ABCDEFGHIJK"[port // 16], port % 16)
            port += 1
        pins.append((str(i), name))
    if kind == "qfn":
        pins.append((str(n + 1), "EP"))  # exposed pad
    return pins


_IC_CLASSES = {}


def _ic_pin_classes(kind, n):
    """The pin numbers of an IC by where they connect: ground, core supply, I/O supply, signal
    (NC pins are on no net)."""
    key = (kind, n)
    if key not in _IC_CLASSES:
        gnd, supply, io_supply, signal = [], [], [], []
        for num, name in _ic_pins(kind, n):
            if name in ("GND", "VSS", "PGND", "EP", "V-"):
                gnd.append(num)
            elif name in ("VDD", "VCC", "V+", "VCCINT", "VIN"):
                supply.append(num)
            elif name.startswith("VCCO"):
                io_supply.append(num)
            elif name != "NC":
                signal.append(num)
        _IC_CLASSES[key] = (gnd, supply, io_supply, signal)
    return _IC_CLASSES[key]


# kind -> weight; tuned for about 6 pins per part
KINDS = [("R", 30), ("C", 28), ("L", 3), ("D", 5), ("Q", 4), ("TP", 3), ("Y", 1), ("SW", 1),
         ("J", 3), ("U", 10), ("FID", 0.4), ("MH", 0.3)]


def _part_number(rng, prefix):
    r = rng.random()
    if r < 0.55:
        return "%s-%04d" % (prefix, rng.randrange(10000))
    if r < 0.85:
        return str(rng.randrange(1_000_000, 9_999_999))  # all digits: a number in the workbook
    if r < 0.9:
        return "0%03d" % rng.randrange(1000)  # all digits with a leading zero: stays text
    return "%s%04d-%s" % (rng.choice(["RC", "GRM", "CL", "ERJ"]), rng.randrange(10000),
                          rng.choice(["07", "FR", "TR"]))


class FastRandom(random.Random):
    """random.Random with a cheaper choice and shuffle (still deterministic for a seed)."""

    def choice(self, seq):
        return seq[int(self.random() * len(seq))]

    def shuffle(self, x):
        r = self.random
        for i in range(len(x) - 1, 0, -1):
            j = int(r() * (i + 1))
            x[i], x[j] = x[j], x[i]


IC_CUM_WEIGHTS = [sum(IC_WEIGHTS[:i + 1]) for i in range(len(IC_WEIGHTS))]


def build_board(n_parts, seed):
    """Returns (parts, nets). parts: list of dicts; nets: list of (name, [(ref, num)])."""
    rng = FastRandom(seed)
    kinds = [k for k, _ in KINDS]
    weights = [w for _, w in KINDS]
    counters = {}
    parts = []
    signal_pool = []           # (ref, num) waiting for a signal net
    power = {r: [] for r in RAILS}
    power["GND"] = []
    choice = rng.choices(kinds, weights, k=n_parts)
    for kind in choice:
        counters[kind] = counters.get(kind, 0) + 1
        ref = "%s%d" % (kind, counters[kind])
        depop = rng.random() < 0.05
        pn_prefix = {"R": "110", "C": "120", "L": "130", "D": "140", "Q": "150", "U": "300",
                     "J": "200", "Y": "160", "SW": "210"}.get(kind, "900")
        value = None
        if kind == "R":
            ptype, decal, desc, value = _res(rng)
            names = [("1", "N/A"), ("2", "N/A")] if rng.random() < 0.5 else [("1", "1"), ("2", "2")]
            if rng.random() < 0.25:
                power[rng.choice(RAILS)].append((ref, "1"))
                signal_pool.append((ref, "2"))
            else:
                signal_pool += [(ref, "1"), (ref, "2")]
        elif kind == "C":
            ptype, decal, desc, value = _cap(rng)
            names = [("1", "N/A"), ("2", "N/A")] if rng.random() < 0.5 else [("1", "1"), ("2", "2")]
            if rng.random() < 0.6:  # decoupling
                power[rng.choice(RAILS)].append((ref, "1"))
                power["GND"].append((ref, "2"))
            else:
                signal_pool += [(ref, "1"), (ref, "2")]
        elif kind == "L":
            ptype, decal, desc, value = _ind(rng)
            names = [("1", "1"), ("2", "2")]
            signal_pool += [(ref, "1"), (ref, "2")]
        elif kind == "D":
            ptype, decal = rng.choice([("LED-GREEN", "0603"), ("BAT54", "SOD323"), ("SMBJ24A", "SMB")])
            desc = {"LED-GREEN": "LED GREEN 0603", "BAT54": "Schottky 30V 200mA",
                    "SMBJ24A": "TVS 24V 600W"}[ptype]
            names = [("1", "A"), ("2", "K")]
            signal_pool += [(ref, "1"), (ref, "2")]
        elif kind == "Q":
            ptype, decal, desc = rng.choice([("BSS138", "SOT23", "N-MOSFET 50V 200mA"),
                                             ("MMBT3904", "SOT23", "NPN 40V 200mA")])
            names = [("1", "G"), ("2", "S"), ("3", "D")] if ptype == "BSS138" else \
                [("1", "B"), ("2", "E"), ("3", "C")]
            signal_pool += [(ref, "1"), (ref, "3")]
            power["GND"].append((ref, "2"))
        elif kind == "TP":
            ptype, decal, desc = "TP", "TP40", "Test point"
            names = [("1", "1")]
            signal_pool.append((ref, "1"))
        elif kind == "Y":
            ptype, decal, desc = "XTAL-25MHZ", "3225", "Crystal 25MHz 18pF \u00b15ppm"
            names = [("1", "XIN"), ("2", "GND"), ("3", "XOUT"), ("4", "GND")]
            signal_pool += [(ref, "1"), (ref, "3")]
            power["GND"] += [(ref, "2"), (ref, "4")]
        elif kind == "SW":
            ptype, decal, desc = "TACT", "SMD-6X6", "Switch Tactile SPST-NO"
            names = [(str(i), str(i)) for i in range(1, 5)]
            signal_pool += [(ref, "1"), (ref, "2")]
            power["GND"] += [(ref, "3"), (ref, "4")]
        elif kind == "J":
            n = rng.choice([2, 3, 4, 6, 8, 10, 10, 20, 20, 40, 60, 80])
            ptype, decal = "CONN-%d" % n, "HDR-%d" % n
            desc = "Connector %d pos 2.54mm" % n
            names = [(str(i), str(i)) for i in range(1, n + 1)]
            for num, _ in names:
                if int(num) % 5 == 0:
                    power["GND"].append((ref, num))
                else:
                    signal_pool.append((ref, num))
        elif kind == "U":
            t = rng.choices(ICS, cum_weights=IC_CUM_WEIGHTS)[0]
            ptype, decal, n, pkind, desc = t[0], t[1], t[2], t[3], t[4]
            names = _ic_pins(pkind, n)
            gnd, supply, io_supply, signal = _ic_pin_classes(pkind, n)
            power["GND"] += [(ref, num) for num in gnd]
            power[rng.choice(RAILS)] += [(ref, num) for num in supply]
            power[rng.choice(RAILS)] += [(ref, num) for num in io_supply]
            signal_pool += [(ref, num) for num in signal]
        elif kind == "FID":
            ptype, decal, desc = "FIDUCIAL", "FID1MM", "Fiducial"
            names = [("1", "1")]  # on no net
        else:  # MH
            ptype, decal, desc = "MTG-HOLE", "MH3.2", "Mounting hole M3"
            names = [("1", "1")]
            power["GND"].append((ref, "1"))
        part = dict(ref=ref, kind=kind, ptype=ptype, decal=decal, desc=desc,
                    pn=_part_number(rng, pn_prefix), depop=depop, pins=names, value=value,
                    intid=str(rng.randrange(100_000, 999_999)) if rng.random() < 0.9 else "")
        parts.append(part)

    # signal nets: shuffled pool cut into small nets
    rng.shuffle(signal_pool)
    nets = []
    sizes = [2, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 8, 12]
    prefixes = ["SPI%d_", "I2C%d_", "UART%d_", "GPIO", "ADC%d_IN", "DDR_DQ", "PCIE_TX", "ETH%d_RX",
                "LED", "RST_", "CLK_"]
    i = 0
    net_no = 0
    while i < len(signal_pool):
        k = rng.choice(sizes)
        net_no += 1
        if rng.random() < 0.3:
            p = rng.choice(prefixes)
            name = (p % (net_no % 8) if "%d" in p else p) + str(net_no)
        else:
            name = "N$%d" % net_no
        nets.append((name, signal_pool[i:i + k]))
        i += k
    # a few nets without pins
    for j in range(max(1, n_parts // 2000)):
        nets.append(("N$UNUSED%d" % j, []))
    for rail in ["GND"] + RAILS:
        nets.append((rail, power[rail]))
    nets.sort(key=lambda t: t[0])
    return parts, nets


def _ref_key(ref):
    i = len(ref)
    while i and ref[i - 1].isdigit():
        i -= 1
    return ref[:i], int(ref[i:] or 0)


def std_ref(part):
    # Some designs use "_" in designators (TP_3); the Pro format has no such designators.
    return "TP_" + part["ref"][2:] if part["kind"] == "TP" else part["ref"]


# ---------------------------------------------------------------------------------------------
# Standard ASCII netlist


def write_standard(path, parts, nets, rng):
    std = {p["ref"]: std_ref(p) for p in parts}
    out = []
    w = out.append
    w("!PADS-POWERPCB-V9.0-MILS! NETLIST FILE FROM PADS LOGIC V9.3")
    w("*REMARK* board.sch -- 2024-03-01 10:12")
    w("")
    w("*PART*       ITEMS")
    for p in parts:
        r = std[p["ref"]]
        w("%-16s%s@%s" % (r, p["ptype"], p["decal"]) if len(r) < 16 else "%s %s@%s" % (r, p["ptype"], p["decal"]))
    w("")
    w("*NET*")
    for name, pins in nets:
        w("*SIGNAL* " + name)
        per = rng.choice((5, 6, 7))
        toks = ["%s.%s" % (std[r], n) for r, n in pins]
        for j in range(0, len(toks), per):
            line = " ".join(toks[j:j + per])
            w(line if j == 0 else " " + line)
    w("")
    w("*MISC*      MISCELLANEOUS PARAMETERS")
    w("")
    w("ATTRIBUTES DICTIONARY")
    w("{")
    for a in ("Description", "Part Number", "Depop", "Value"):
        w("ATTRIBUTE " + a)
        w("{")
        w("TYPE FREETEXT 0")
        w("INHERITANCE PART PARTTYPE")
        w("}")
    w("}")
    w("")
    w("ATTRIBUTE VALUES")
    w("{")
    for p in parts:
        w("PART " + std[p["ref"]])
        w("{")
        w('"Description" ' + p["desc"])
        w('"Part Number" ' + p["pn"])
        w('"Depop" ' + ("TRUE" if p["depop"] else "FALSE"))
        if p["value"]:
            w('"Value" ' + p["value"])
        w("}")
    w("}")
    w("")
    w("*END*     OF ASCII OUTPUT FILE")
    text = "\r\n".join(out) + "\r\n"
    with open(path, "wb") as f:
        f.write(text.encode("cp1252"))


# ---------------------------------------------------------------------------------------------
# Pro netlist


def write_pro(path, parts, nets, style, crlf):
    names = {p["ref"]: dict(p["pins"]) for p in parts}
    out = []
    w = out.append
    w("# Netlist file for board")
    w("# Created 2024-03-01 10:12:44")
    w("# Units: mils")
    w("")
    w("BEGIN_COMPPINS")
    w("###### component pins")
    sep = "," if style in ("comma", "fields") else ""
    for p in parts:
        if style == "fields":
            groups = ["(%s:%s:::)" % (n, m) for n, m in p["pins"]]
        else:
            groups = ["(%s:%s)" % (n, m) for n, m in p["pins"]]
        w("%s(%s)" % (p["ref"], sep.join(groups)))
    w("END_COMPPINS")
    w("")
    w("BEGIN_POWER_NETS")
    w("GND")
    for r in RAILS:
        w(r)
    w("END_POWER_NETS")
    w("")
    w("BEGIN_NETS")
    w("###### nets")
    for name, pins in nets:
        if not pins:
            w(name + ":;")
            continue
        w("%s: %s;" % (name, ", ".join("%s(%s:%s)" % (r, n, names[r][n]) for r, n in pins)))
    w("END_NETS")
    eol = "\r\n" if crlf else "\n"
    with open(path, "wb") as f:
        f.write((eol.join(out) + eol).encode("utf-8"))


# ---------------------------------------------------------------------------------------------
# BOM workbook

NS_MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
NS_REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NS_PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
    '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
    '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
    '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>'
    '</Types>')

ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<Relationships xmlns="%s">'
    '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/>'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
    '</Relationships>' % NS_PKG)

WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<workbook xmlns="%s" xmlns:r="%s">'
    '<workbookPr defaultThemeVersion="164011"/>'
    '<bookViews><workbookView xWindow="0" yWindow="0" windowWidth="28800" windowHeight="12300"/></bookViews>'
    '<sheets><sheet name="BOM" sheetId="1" r:id="rId1"/></sheets>'
    '<calcPr calcId="191029"/>'
    '</workbook>' % (NS_MAIN, NS_REL))

WORKBOOK_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<Relationships xmlns="%s">'
    '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>'
    '<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
    '</Relationships>' % NS_PKG)

# cellXfs: 0 default, 1 header (bold, border), 2 text (border), 3 number "0" (border),
# 4 General number (border), 5 boolean centred (border), 6 text "@" (border)
STYLES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<styleSheet xmlns="%s">'
    '<fonts count="2"><font><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font>'
    '<font><b/><sz val="11"/><color theme="1"/><name val="Calibri"/><family val="2"/><scheme val="minor"/></font></fonts>'
    '<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>'
    '<fill><patternFill patternType="solid"><fgColor rgb="FFD9E1F2"/><bgColor indexed="64"/></patternFill></fill></fills>'
    '<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>'
    '<border><left style="thin"><color indexed="64"/></left><right style="thin"><color indexed="64"/></right>'
    '<top style="thin"><color indexed="64"/></top><bottom style="thin"><color indexed="64"/></bottom><diagonal/></border></borders>'
    '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
    '<cellXfs count="7">'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'
    '<xf numFmtId="0" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1" applyFill="1" applyBorder="1"/>'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/>'
    '<xf numFmtId="1" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1"/>'
    '<xf numFmtId="0" fontId="0" fillId="0" borderId="1" xfId="0" applyBorder="1" applyAlignment="1"><alignment horizontal="center"/></xf>'
    '<xf numFmtId="49" fontId="0" fillId="0" borderId="1" xfId="0" applyNumberFormat="1" applyBorder="1"/>'
    '</cellXfs>'
    '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>'
    '<dxfs count="0"/><tableStyles count="0" defaultTableStyle="TableStyleMedium2" defaultPivotStyle="PivotStyleLight16"/>'
    '</styleSheet>' % NS_MAIN)

CORE = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
    'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
    'xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
    '<dc:creator>bom export</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2024-03-01T10:12:44Z</dcterms:created>'
    '</cp:coreProperties>')

APP = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties">'
    '<Application>Microsoft Excel</Application></Properties>')

HEADER = ["Item", "Ref Designator", "Qty", "Description", "Manufacturer", "Part Number", "DEPOP",
          "Internal ID"]
COLS = "ABCDEFGH"


def _xml_text(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_bom(path, parts, depop_cells):
    sst = {}
    sst_list = []
    sst_refs = 0

    def s(text):
        nonlocal sst_refs
        sst_refs += 1
        i = sst.get(text)
        if i is None:
            i = len(sst_list)
            sst[text] = i
            sst_list.append(text)
        return i

    rows = []
    rw = rows.append
    rw('<row r="1" spans="1:8" s="1" customFormat="1">' +
       "".join('<c r="%s1" s="1" t="s"><v>%d</v></c>' % (COLS[i], s(h)) for i, h in enumerate(HEADER)) +
       "</row>")
    makers = {"R": "Yageo", "C": "Murata", "L": "TDK", "D": "Nexperia", "Q": "onsemi", "U": "TI",
              "J": "Samtec", "Y": "Abracon", "SW": "C&K"}
    ordered = sorted(parts, key=lambda p: _ref_key(p["ref"]))
    for i, p in enumerate(ordered):
        r = i + 2
        c = ['<c r="A%d" s="4"><v>%d</v></c>' % (r, i + 1),
             '<c r="B%d" s="2" t="s"><v>%d</v></c>' % (r, s(p["ref"])),
             '<c r="C%d" s="4"><v>1</v></c>' % r,
             '<c r="D%d" s="2" t="s"><v>%d</v></c>' % (r, s(p["desc"]))]
        maker = makers.get(p["kind"])
        c.append('<c r="E%d" s="2" t="s"><v>%d</v></c>' % (r, s(maker)) if maker else '<c r="E%d" s="2"/>' % r)
        pn = p["pn"]
        if pn.isdigit() and pn[0] != "0":
            c.append('<c r="F%d" s="3"><v>%s</v></c>' % (r, pn))
        else:
            c.append('<c r="F%d" s="6" t="s"><v>%d</v></c>' % (r, s(pn)))
        if depop_cells == "bool":
            c.append('<c r="G%d" s="5" t="b"><v>%d</v></c>' % (r, 1 if p["depop"] else 0))
        elif p["depop"]:
            c.append('<c r="G%d" s="5" t="s"><v>%d</v></c>' % (r, s("TRUE")))
        elif i % 3 == 0:
            c.append('<c r="G%d" s="5" t="s"><v>%d</v></c>' % (r, s("FALSE")))
        else:
            c.append('<c r="G%d" s="5"/>' % r)  # blank
        if p["intid"]:
            c.append('<c r="H%d" s="3"><v>%s</v></c>' % (r, p["intid"]))
        else:
            c.append('<c r="H%d" s="3"/>' % r)
        rw('<row r="%d" spans="1:8">%s</row>' % (r, "".join(c)))
    last = len(ordered) + 1
    sheet = "".join([
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n',
        '<worksheet xmlns="%s" xmlns:r="%s">' % (NS_MAIN, NS_REL),
        '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>',
        '<dimension ref="A1:H%d"/>' % last,
        '<sheetViews><sheetView tabSelected="1" workbookViewId="0"><pane ySplit="1" topLeftCell="A2" '
        'activePane="bottomLeft" state="frozen"/><selection pane="bottomLeft" activeCell="A2" sqref="A2"/>'
        '</sheetView></sheetViews>',
        '<sheetFormatPr defaultRowHeight="15"/>',
        '<cols><col min="1" max="1" width="6.7" customWidth="1"/><col min="2" max="2" width="16" customWidth="1"/>'
        '<col min="3" max="3" width="5" customWidth="1"/><col min="4" max="4" width="48" customWidth="1"/>'
        '<col min="5" max="5" width="14" hidden="1" customWidth="1"/><col min="6" max="6" width="18" customWidth="1"/>'
        '<col min="7" max="7" width="8" customWidth="1"/><col min="8" max="8" width="12" customWidth="1"/></cols>',
        "<sheetData>", "".join(rows), "</sheetData>",
        '<autoFilter ref="A1:H%d"/>' % last,
        '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>',
        '<pageSetup paperSize="9" orientation="landscape"/>',
        "</worksheet>"])
    shared = "".join([
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n',
        '<sst xmlns="%s" count="%d" uniqueCount="%d">' % (NS_MAIN, sst_refs, len(sst_list)),
        "".join("<si><t>%s</t></si>" % _xml_text(t) for t in sst_list),
        "</sst>"])
    entries = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
               ("docProps/app.xml", APP), ("docProps/core.xml", CORE),
               ("xl/workbook.xml", WORKBOOK), ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
               ("xl/styles.xml", STYLES), ("xl/sharedStrings.xml", shared),
               ("xl/worksheets/sheet1.xml", sheet)]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        for name, text in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))
    return len(sheet.encode("utf-8"))


# ---------------------------------------------------------------------------------------------


def _generator_digest():
    with open(os.path.abspath(__file__), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def generate(scale, out_dir, force=False):
    cfg = SCALES[scale]
    d = os.path.join(out_dir, scale)
    os.makedirs(d, exist_ok=True)
    stamp_path = os.path.join(d, "stamp.json")
    digest = _generator_digest()
    if not force and os.path.exists(stamp_path):
        with open(stamp_path) as f:
            stamp = json.load(f)
        if stamp.get("digest") == digest and all(os.path.exists(os.path.join(d, n)) for n in stamp["files"]):
            return stamp
    t0 = time.perf_counter()
    parts, nets = build_board(cfg["parts"], cfg["seed"])
    rng = FastRandom(cfg["seed"] * 7919)
    files = {}
    if not cfg.get("bom_only"):
        files["standard"] = "board-%s.asc" % scale
        files["pro"] = "board-%s.txt" % scale
        write_standard(os.path.join(d, files["standard"]), parts, nets, rng)
        write_pro(os.path.join(d, files["pro"]), parts, nets, cfg["pro_pin_style"], cfg["pro_crlf"])
    files["bom"] = "bom-%s.xlsx" % scale
    sheet_bytes = write_bom(os.path.join(d, files["bom"]), parts, cfg["depop_cells"])
    stamp = dict(digest=digest, scale=scale, parts=len(parts),
                 pins=sum(len(p["pins"]) for p in parts),
                 pinrefs=sum(len(p) for _, p in nets), nets=len(nets),
                 depop=sum(1 for p in parts if p["depop"]), sheet_xml_bytes=sheet_bytes,
                 files=list(files.values()), roles=files,
                 seconds=round(time.perf_counter() - t0, 2))
    with open(stamp_path, "w") as f:
        json.dump(stamp, f, indent=1)
    return stamp


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(here, "work"))
    ap.add_argument("--force", action="store_true")
    ap.add_argument("scales", nargs="*", default=["S", "M", "L", "XL"])
    args = ap.parse_args()
    for scale in args.scales:
        if scale not in SCALES:
            sys.exit("unknown scale %s (known: %s)" % (scale, ", ".join(SCALES)))
        st = generate(scale, args.out, args.force)
        print("%-6s parts %7d  pins %8d  nets %7d  depop %5d  (%s s)" %
              (scale, st["parts"], st["pinrefs"], st["nets"], st["depop"], st["seconds"]))


if __name__ == "__main__":
    main()
