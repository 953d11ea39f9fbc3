#!/usr/bin/python3
"""Writes the inputs of the end-to-end case tests/e2e/cases/out_line_and_paragraph_separators: a
BOM workbook and a Pro netlist whose texts hold U+2028 and U+2029 in every place where a text of
the document can hold them: descriptions, part numbers and internal IDs (among them descriptions
with line feeds, which would be literal blocks), reference designators, pin names, net names
(as the nets' keys and as pin values), and keys longer than 128 bytes. List items are a
designator and a pin number, ASCII only, and cannot hold them. Beside them stand texts without
these characters, whose presentation stays as it was.

Run it from anywhere; then write the expectations with
  run_cases.py --binary build/wirebrief --cases tests/e2e/cases --only out_line_and_paragraph_separators --update
and review them.
"""
import json
import os
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
CASE = os.path.join(HERE, "cases", "out_line_and_paragraph_separators")
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
LS = "\u2028"
PS = "\u2029"
LONG_PIN = "P" * 64 + PS + "P" * 64
LONG_NET = "N" * 64 + LS + " " + "N" * 64

HEADER = ["Ref Designator", "Description", "Part Number", "DEPOP", "Internal ID"]
ROWS = [
    # Would be plain, single-quoted, double-quoted already.
    ["U1", "MCU" + LS + "ARM", "it's" + PS + "#1", "", "1" + LS + "2"],
    # Would be literal blocks: a separator inside a line, at the start of a line, before a line
    # feed, and one line feed only.
    ["U2", "Line one\nLine" + LS + "two\n" + PS + "Line three", "A" + PS + "\nB", "", "x\n" + LS + "\ny"],
    # Trimmed away at both ends, as every cell is: "edge" stays plain.
    ["U3", LS + "edge" + PS, "RC-10K", "", ""],
    # Without separators: a literal block, single quotes, a number.
    ["U4", "Line one\nLine two", "MCU: 32-bit", "", "0603"],
    # Designators: a short key, a long key.
    ["R" + LS + "1", "RES 10K", "", "", ""],
    ["R" * 130 + PS + "9", "RES 22K", "", "", ""],
]

NETLIST = "\n".join([
    "BEGIN_COMPPINS",
    "U1((1:VCC)(2:IN" + LS + "A)(3:" + LONG_PIN + ")(4:GND)(5:" + PS + " B))",
    "U2((1:A)(2:B))",
    "END_COMPPINS",
    "BEGIN_NETS",
    "VCC: U1(1:VCC);",
    "N" + LS + "1: U1(2:IN), U2(1:A);",
    LONG_NET + ": U1(3:P);",
    "GND: U1(4:GND), U2(2:B);",
    "SIG" + PS + "': U1(5:B);",
    "END_NETS",
    "",
])


def cell(column, row, text):
    return '<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (chr(65 + column), row, escape(text))


def sheet():
    rows = []
    for number, texts in enumerate([HEADER] + ROWS, start=1):
        cells = "".join(cell(i, number, t) for i, t in enumerate(texts) if t)
        rows.append('<row r="%d">%s</row>' % (number, cells))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>'
            % (MAIN, "".join(rows)))


def workbook(path):
    parts = [
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                        'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL)),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="BOM" sheetId="1" r:id="rId1"/>'
                            '</sheets></workbook>' % (MAIN, REL)),
        ("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
                                       'Target="worksheets/sheet1.xml"/></Relationships>' % (PKG, REL)),
        ("xl/worksheets/sheet1.xml", sheet()),
    ]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data.encode("utf-8"))


def main():
    files = os.path.join(CASE, "files")
    os.makedirs(files, exist_ok=True)
    workbook(os.path.join(files, "bom.xlsx"))
    with open(os.path.join(files, "net.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write(NETLIST)
    with open(os.path.join(CASE, "case.json"), "w", encoding="utf-8") as f:
        json.dump({"args": ["-m", "pro", "bom.xlsx", "net.txt"], "status": 0}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
