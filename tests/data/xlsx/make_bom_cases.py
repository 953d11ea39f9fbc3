#!/usr/bin/python3
"""Writes the inputs of the end-to-end cases tests/e2e/cases/bom_*: one workbook per failure of the
BOM reader, plus the example table, each beside a Pro netlist with no nets. Run it from anywhere;
then regenerate the expectations with run_cases.py --update and review them."""
import json
import os
import shutil
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "..", "..", "e2e", "cases")
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"


def inline_row(number, texts):
    cells = "".join(
        '<c r="%s%d" t="inlineStr"><is><t>%s</t></is></c>' % (chr(65 + i), number, t)
        for i, t in enumerate(texts) if t)
    return '<row r="%d">%s</row>' % (number, cells)


EXAMPLE = (inline_row(1, ["Ref Designator", "Description", "Part Number", "Qty", "DEPOP", "Internal ID"])
           + '<row r="2"><c r="A2" t="inlineStr"><is><t>R1</t></is></c><c r="B2" t="inlineStr"><is><t>RES 10K 0402'
             '</t></is></c><c r="C2" t="inlineStr"><is><t>100-0001</t></is></c><c r="D2"><v>1</v></c>'
             '<c r="E2" t="b"><v>0</v></c><c r="F2"><v>7001</v></c></row>'
           + '<row r="3"><c r="A3" t="inlineStr"><is><t>C2</t></is></c><c r="B3" t="inlineStr"><is><t>CAP 100N 0402'
             '</t></is></c><c r="C3" t="inlineStr"><is><t>100-0002</t></is></c><c r="D3"><v>1</v></c>'
             '<c r="E3" t="b"><v>1</v></c></row>'
           + inline_row(4, ["U3", "MCU"]) + inline_row(5, ["", "spare"])
           + inline_row(6, ["R1", "RES 22K 0402", "100-0003", "1"]))


def workbook_parts(sheet_name="BOM", rows=EXAMPLE, sheet_target="worksheets/sheet1.xml", sheets=True):
    sheet = '<sheet name="%s" sheetId="1" r:id="rId1"/>' % sheet_name if sheets else ""
    return [
        ("[Content_Types].xml", '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        ("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                        'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL)),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>%s</sheets></workbook>' % (MAIN, REL, sheet)),
        ("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
                                       'Target="%s"/></Relationships>' % (PKG, REL, sheet_target)),
        ("xl/worksheets/sheet1.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<worksheet xmlns="%s"><sheetData>%s'
                                     '</sheetData></worksheet>' % (MAIN, rows)),
    ]


def zip_bytes(parts, method=zipfile.ZIP_DEFLATED):
    path = os.path.join(HERE, ".tmp.zip")
    with zipfile.ZipFile(path, "w", method) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    os.remove(path)
    return data


def entries(data):
    """(local header offset, central header offset) of each entry."""
    end = len(data) - 22
    count, = struct.unpack_from("<H", data, end + 10)
    at, = struct.unpack_from("<I", data, end + 16)
    out = []
    for _ in range(count):
        local, = struct.unpack_from("<I", data, at + 42)
        out.append((local, at))
        n, m, k = struct.unpack_from("<HHH", data, at + 28)
        at += 46 + n + m + k
    return out


def set_size(data, index, size):
    local, central = entries(data)[index]
    struct.pack_into("<I", data, local + 22, size)
    struct.pack_into("<I", data, central + 24, size)


def set_compressed_size(data, index, size):
    local, central = entries(data)[index]
    struct.pack_into("<I", data, local + 18, size)
    struct.pack_into("<I", data, central + 20, size)


def data_offset(data, index):
    local, _ = entries(data)[index]
    n, m = struct.unpack_from("<HH", data, local + 26)
    return local + 30 + n + m


def damaged_deflate():
    data = zip_bytes(workbook_parts())
    data[data_offset(data, 4)] = 0xFF  # the sheet's first deflate block: a reserved block type
    return data


def cut_short():
    parts = workbook_parts()
    big_rows = EXAMPLE + "".join(inline_row(n, ["P%d" % n, "part %d" % (n * 7919 % 1000)]) for n in range(7, 2000))
    parts[4] = ("xl/worksheets/sheet1.xml", parts[4][1].replace(EXAMPLE, big_rows))
    data = zip_bytes(parts)
    _, central = entries(data)[4]
    compressed, = struct.unpack_from("<I", data, central + 20)
    set_compressed_size(data, 4, compressed // 2)
    return data


def over_limit():
    parts = workbook_parts() + [("docProps/big%d.bin" % i, "x") for i in range(5)]
    data = zip_bytes(parts)
    for i in range(5, 10):  # five entries claiming 0xF0000000 bytes each pass the limit
        set_size(data, i, 0xF0000000)
    return data


def duplicate_entry():
    parts = workbook_parts() + [("xl/workbooK.xml", '<workbook xmlns="%s"/>' % MAIN)]
    data = zip_bytes(parts)
    for _ in range(2):
        at = data.find(b"xl/workbooK.xml")
        data[at:at + 15] = b"xl/workbook.xml"
    return data


def parts_with(name, content, **kwargs):
    return [(n, content if n == name else d) for n, d in workbook_parts(**kwargs)] + (
        [] if name in dict(workbook_parts(**kwargs)) else [(name, content)])


def without(name):
    return [(n, d) for n, d in workbook_parts() if n != name]


def read(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


CASES_TO_WRITE = {
    # name: (workbook bytes or None for no file, BOM argument)
    "bom_example_table": zip_bytes(workbook_parts()),
    "bom_missing_file": None,
    "bom_encrypted_workbook": read("encrypted_bom.xlsx"),
    "bom_legacy_workbook_format": read("legacy_bom.xls"),
    "bom_text_file": b"Ref Designator,Description\nR1,RES 10K\n",
    "bom_empty_file": b"",
    "bom_unzip_size_limit": over_limit(),
    "bom_unsupported_compression": zip_bytes(workbook_parts(), zipfile.ZIP_BZIP2),
    "bom_corrupt_deflate": damaged_deflate(),
    "bom_deflate_cut_short": cut_short(),
    "bom_no_office_document": zip_bytes(without("_rels/.rels")),
    "bom_word_document": zip_bytes(parts_with(
        "xl/workbook.xml", '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"/>')),
    "bom_styles_not_well_formed": zip_bytes(parts_with("xl/styles.xml", '<styleSheet xmlns="%s">\n<cellXfs>\n'
                                                                        '</styleSheet>' % MAIN)),
    "bom_no_sheets": zip_bytes(workbook_parts(sheets=False)),
    "bom_sheet_name_too_long": zip_bytes(workbook_parts(sheet_name="Bill of materials, revision 12 B")),
    "bom_sheet_name_quote": zip_bytes(workbook_parts(sheet_name="'BOM")),
    "bom_sheet_name_characters": zip_bytes(workbook_parts(sheet_name="BOM [rev B]")),
    "bom_sheet_without_part": zip_bytes(workbook_parts(sheet_target="worksheets/missing.xml")),
    "bom_empty_sheet": zip_bytes(workbook_parts(rows='<row r="1"><c r="A1"/></row>')),
    "bom_damaged_sheet_xml": zip_bytes(workbook_parts(rows=EXAMPLE.replace("</row>", "", 3))),
    "bom_malformed_cell_reference": zip_bytes(workbook_parts(rows=EXAMPLE.replace('r="C3"', 'r="3C"'))),
    "bom_rows_out_of_order": zip_bytes(workbook_parts(rows=EXAMPLE.replace('<row r="4">', '<row r="2">'))),
    "bom_duplicate_entry": duplicate_entry(),
}

for name, workbook in CASES_TO_WRITE.items():
    case = os.path.join(CASES, name)
    shutil.rmtree(os.path.join(case, "files"), ignore_errors=True)
    os.makedirs(os.path.join(case, "files"))
    with open(os.path.join(case, "files", "net.txt"), "w") as f:
        f.write("BEGIN_NETS\nEND_NETS\n")
    bom = "bom.xlsx"
    if workbook is None:
        bom = "./x/../bom.xlsx"
    else:
        with open(os.path.join(case, "files", "bom.xlsx"), "wb") as f:
            f.write(workbook)
    case_path = os.path.join(case, "case.json")
    case_json = {"args": ["-m", "pro", bom, "net.txt"], "status": 1}
    with open(case_path, "w") as f:
        json.dump(case_json, f, indent=2)
        f.write("\n")
