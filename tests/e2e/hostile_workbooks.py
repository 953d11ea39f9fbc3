#!/usr/bin/python3
"""Writes the inputs of the end-to-end cases tests/e2e/cases/hostile_bom_*: BOM workbooks made to
exhaust or mislead the reader (zip bombs, sizes that lie, entity expansion and external entities
in every XML part the reader parses, document type definitions, markup and texts past the limits,
deep nesting, sheets at and past the last row and column, random bytes), each beside a Pro
netlist with no nets. Every input stays small in the repository: what is big inflates from a
small archive (entries that share one stretch of compressed data, or long runs that deflate
several hundredfold).

Run it from anywhere; then write the expectations with
  run_cases.py --binary build/wirebrief --cases tests/e2e/cases --only <names> --update
and review them. Cases whose expectations exist keep their case.json.
"""
import json
import os
import random
import re
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "cases")
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"
NETLIST = b"BEGIN_NETS\nEND_NETS\n"
ARGS = ["-m", "pro", "bom.xlsx", "net.txt"]


def deflate(data):
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


class Zip:
    """A zip archive written field by field, so that sizes, offsets and methods can lie and
    several central entries can share one local entry and its data."""

    def __init__(self):
        self.out = bytearray()
        self.central = []

    def add(self, name, data, method=8, declared_size=None, compressed_size=None):
        stored = deflate(data) if method == 8 else data
        size = len(data) if declared_size is None else declared_size
        compressed = len(stored) if compressed_size is None else compressed_size
        entry = dict(name=name.encode(), method=method, crc=zlib.crc32(data), size=size,
                     compressed=compressed, offset=len(self.out))
        self.out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, method, 0, 0x21, entry["crc"],
                                compressed, size, len(entry["name"]), 0)
        self.out += entry["name"] + stored
        self.central.append(entry)
        return entry

    def alias(self, name, entry):
        """A central entry of another name for the local entry (and data) of `entry`."""
        self.central.append(dict(entry, name=name.encode()))

    def bytes(self):
        directory = bytearray()
        for e in self.central:
            directory += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, e["method"], 0, 0x21, e["crc"],
                                     e["compressed"], e["size"], len(e["name"]), 0, 0, 0, 0, 0, e["offset"])
            directory += e["name"]
        end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(self.central), len(self.central), len(directory),
                          len(self.out), 0)
        return bytes(self.out + directory + end)


def worksheet(rows, before="", after=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n%s<worksheet xmlns="%s"><sheetData>%s</sheetData></worksheet>%s'
            % (before, MAIN, rows, after))


def text_cell(text, ref=None):
    return '<c%s t="inlineStr"><is><t>%s</t></is></c>' % (' r="%s"' % ref if ref else "", text)


HEADER = '<row r="1">%s%s</row>' % (text_cell("Ref Designator", "A1"), text_cell("Description", "B1"))
ROWS = HEADER + '<row r="2">%s%s</row>' % (text_cell("R1", "A2"), text_cell("RES 10K", "B2"))


def part_texts(rows=ROWS):
    """The parts of a one-sheet workbook: key -> (name, XML text), in archive order."""
    return {
        "content_types": ("[Content_Types].xml",
                          '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>'),
        "root_rels": ("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                                     'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL)),
        "workbook": ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="BOM" sheetId="1" '
                                        'r:id="rId1"/></sheets></workbook>' % (MAIN, REL)),
        "workbook_rels": ("xl/_rels/workbook.xml.rels",
                          '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/worksheet" '
                          'Target="worksheets/sheet1.xml"/></Relationships>' % (PKG, REL)),
        "styles": ("xl/styles.xml", '<styleSheet xmlns="%s"><cellXfs count="1"><xf numFmtId="0"/></cellXfs>'
                                    '</styleSheet>' % MAIN),
        "calc_chain": ("xl/calcChain.xml", '<calcChain xmlns="%s"><c r="A2" i="1"/></calcChain>' % MAIN),
        "theme": ("xl/theme/theme1.xml",
                  '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office"/>'),
        "shared_strings": ("xl/sharedStrings.xml", '<sst xmlns="%s"><si><t>R9</t></si></sst>' % MAIN),
        "sheet": ("xl/worksheets/sheet1.xml", worksheet(rows)),
    }


def parts(rows=ROWS, **replace):
    """The (name, bytes) of the parts; `replace` maps a key of part_texts to other data."""
    out = []
    for key, (name, data) in part_texts(rows).items():
        data = replace.get(key, data)
        out.append((name, data.encode() if isinstance(data, str) else data))
    return out


def package(rows=ROWS, **replace):
    z = Zip()
    for name, data in parts(rows, **replace):
        z.add(name, data)
    return z.bytes()


# ---- Entities in every part that is parsed --------------------------------------------------------

LAUGHS = ('<!DOCTYPE %s [<!ENTITY lol "lol">'
          + "".join('<!ENTITY lol%d "%s">' % (i, ("&lol%s;" % (i - 1 if i > 1 else "")) * 10) for i in range(1, 10))
          + ']>')
# A document type whose external subset would declare "secret" (files/secret.dtd does): a reader
# that loads external subsets would expand it.
EXTERNAL = '<!DOCTYPE %s SYSTEM "secret.dtd">'
SECRET_DTD = b'<!ENTITY secret SYSTEM "file:///etc/hostname">\n'


def with_doctype(xml, doctype, reference):
    """Puts the document type before the root element of `xml` and the entity reference into the
    first attribute value or text that is there to take it."""
    root = re.search(r"<([A-Za-z_][\w:.-]*)", xml)
    xml = xml[:root.start()] + doctype % root.group(1) + xml[root.start():]
    for marker in ('name="', 'Target="', 'r="', "<t>", 'numFmtId="'):
        if marker in xml:
            return xml.replace(marker, marker + reference, 1)
    raise ValueError("no place for the reference in " + xml)


ENTITY_PARTS = ["root_rels", "workbook", "workbook_rels", "styles", "calc_chain", "theme", "shared_strings", "sheet"]


def entity_case(part, doctype, reference):
    return package(**{part: with_doctype(part_texts()[part][1], doctype, reference)})


# ---- Zip bombs and sizes that lie -----------------------------------------------------------------

def shared_bomb(spaces, copies):
    """A workbook whose sheet is `spaces` spaces inside sheetData (no row at all), plus `copies`
    more central entries that point at the sheet's local entry: each inflates the same data."""
    z = Zip()
    for name, data in parts():
        if name != "xl/worksheets/sheet1.xml":
            z.add(name, data)
    sheet = z.add("xl/worksheets/sheet1.xml", worksheet(" " * spaces).encode())
    for i in range(copies):
        z.alias("xl/media/image%d.bin" % (i + 1), sheet)
    return z.bytes()


def lying_sheet(declared_size=None, compressed_size=None, data=None):
    z = Zip()
    for name, part in parts():
        if name == "xl/worksheets/sheet1.xml":
            z.add(name, data if data is not None else part, declared_size=declared_size,
                  compressed_size=compressed_size)
        else:
            z.add(name, part)
    return z.bytes()


# ---- Sheets at and past the bounds ----------------------------------------------------------------

def many_rows(extra):
    """Rows 2 to 1048575 all list the number 1 as their reference; the last row, 1048576, lists R2.
    `extra` rows follow."""
    filler = "<row><c><v>1</v></c></row>"
    last = '<row r="1048576">%s%s</row>' % (text_cell("R2", "A1048576"), text_cell("the last row", "B1048576"))
    return package(HEADER + filler * (1048576 - 2) + last + "<row>%s</row>" % text_cell("R3") * extra)


def many_columns(extra):
    """The header names column XFD, after 16383 numbered cells without references; the next row
    holds R1 there. With `extra`, a third row has 16384 + extra cells without references."""
    header = "<row>%s%s</row>" % ("<c><v>1</v></c>" * 16383, text_cell("Ref Designator"))
    rows = header + '<row r="2">%s</row>' % text_cell("R1", "XFD2")
    if extra:
        rows += '<row r="3">%s</row>' % ("<c><v>2</v></c>" * (16384 + extra))
    return package(rows)


# ---- Random bytes ---------------------------------------------------------------------------------

def random_bytes(seed, size):
    generator = random.Random(seed)
    return bytes(generator.getrandbits(8) for _ in range(size))


def random_zip_records():
    """Random bytes cut up by the signatures of zip records, ending with an end record whose
    directory lies inside the random bytes."""
    generator = random.Random(3)
    out = bytearray()
    for _ in range(64):
        out += generator.choice([b"PK\x03\x04", b"PK\x01\x02", b"PK\x06\x06", b"PK\x07\x08"])
        out += bytes(generator.getrandbits(8) for _ in range(generator.randrange(0, 96)))
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 40, 40, len(out) // 2, len(out) // 4, 0)
    return bytes(out)


# ---- The cases ------------------------------------------------------------------------------------

def cases():
    table = {}
    for part in ENTITY_PARTS:
        table["hostile_bom_billion_laughs_" + part] = (entity_case(part, LAUGHS, "&lol9;"), {})
        table["hostile_bom_external_entity_" + part] = (entity_case(part, EXTERNAL, "&secret;"),
                                                         {"secret.dtd": SECRET_DTD})
    table["hostile_bom_parameter_entity_sheet"] = (
        package(sheet=worksheet(ROWS.replace("R1", "&secret;"),
                                before='<!DOCTYPE worksheet [<!ENTITY % ext SYSTEM "secret.dtd"> %ext;]>\n')),
        {"secret.dtd": SECRET_DTD})
    table["hostile_bom_attribute_defaults_sheet"] = (
        package(sheet=worksheet(ROWS, before='<!DOCTYPE worksheet [<!ATTLIST c t CDATA "s">]>\n')), {})
    table["hostile_bom_deep_nesting"] = (package("<row>" + "<x>" * 1000000 + "</x>" * 1000000 + "</row>"), {})
    table["hostile_bom_markup_bomb"] = (package(HEADER + '<row r="2"><c r="A2"' + " " * (16 << 20) + "/></row>"), {})
    table["hostile_bom_huge_shared_string"] = (
        package(HEADER + '<row r="2"><c r="A2" t="s"><v>0</v></c></row>',
                shared_strings='<sst xmlns="%s"><si><t>%s</t></si></sst>' % (MAIN, "x" * (33 << 20))), {})
    table["hostile_bom_huge_cell_text"] = (package(HEADER + '<row r="2">%s</row>' % text_cell("x" * (33 << 20), "A2")),
                                           {})
    table["hostile_bom_zip_bomb"] = (shared_bomb(16 << 20, 250), {})
    table["hostile_bom_zip_bomb_over_limit"] = (shared_bomb(32 << 20, 500), {})
    table["hostile_bom_declared_size_too_small"] = (
        lying_sheet(declared_size=100, data=worksheet(ROWS + " " * (16 << 20)).encode()), {})
    table["hostile_bom_declared_size_too_large"] = (lying_sheet(declared_size=4000000000), {})
    table["hostile_bom_compressed_size_past_end"] = (lying_sheet(compressed_size=3000000000), {})
    table["hostile_bom_rows_1048576"] = (many_rows(0), {})
    table["hostile_bom_rows_1048577"] = (many_rows(1), {})
    table["hostile_bom_columns_16384"] = (many_columns(0), {})
    table["hostile_bom_columns_16385"] = (many_columns(1), {})
    table["hostile_bom_random_bytes"] = (random_bytes(1, 4096), {})
    table["hostile_bom_random_compound_file"] = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + random_bytes(2, 4096), {})
    table["hostile_bom_random_zip_records"] = (random_zip_records(), {})
    return table


HEAVY = {"hostile_bom_zip_bomb"}


def write_case(name, workbook, extra):
    folder = os.path.join(CASES, name)
    files = os.path.join(folder, "files")
    os.makedirs(files, exist_ok=True)
    with open(os.path.join(files, "bom.xlsx"), "wb") as f:
        f.write(workbook)
    with open(os.path.join(files, "net.txt"), "wb") as f:
        f.write(NETLIST)
    for file_name, data in extra.items():
        with open(os.path.join(files, file_name), "wb") as f:
            f.write(data)
    spec_path = os.path.join(folder, "case.json")
    if not os.path.exists(spec_path):
        with open(spec_path, "w") as f:
            definition = {"args": ARGS, "status": 1}
            if name in HEAVY:
                definition.update(heavy=True, timeout=300)
            json.dump(definition, f, indent=2)
            f.write("\n")


def main():
    for name, (workbook, extra) in sorted(cases().items()):
        write_case(name, workbook, extra)
        print("%-48s %9d bytes" % (name, len(workbook)))


if __name__ == "__main__":
    main()
