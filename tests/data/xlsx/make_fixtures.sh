#!/bin/sh
# Makes the workbook fixtures of the unit tests from bom_source.fods, with real spreadsheet
# applications from Debian's packages:
#   apt-get install -y libreoffice-calc-nogui gnumeric python3-openpyxl
# Run it here; the build and the tests only read the files it leaves behind.
#   libreoffice_bom.xlsx   LibreOffice Calc (shared strings, boolean format code, date style)
#   gnumeric_bom.xlsx      Gnumeric's ssconvert, from the same sheets saved as .ods
#   openpyxl_bom.xlsx      openpyxl (inline strings, booleans as t="b")
#   legacy_bom.xls         LibreOffice Calc, the binary format before the zip package
#   encrypted_bom.xlsx     a password-protected workbook's container: a compound file with an
#                          agile EncryptionInfo stream and an EncryptedPackage stream
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="-env:UserInstallation=file://$work/profile"

cp "$here/bom_source.fods" "$work/"
cd "$work"
soffice "$profile" --headless --convert-to xlsx bom_source.fods >/dev/null
soffice "$profile" --headless --convert-to ods bom_source.fods >/dev/null
soffice "$profile" --headless --convert-to xls bom_source.fods >/dev/null
ssconvert bom_source.ods gnumeric_bom.xlsx 2>/dev/null
cp bom_source.xlsx "$here/libreoffice_bom.xlsx"
cp bom_source.xls "$here/legacy_bom.xls"
cp gnumeric_bom.xlsx "$here/gnumeric_bom.xlsx"

/usr/bin/python3 - "$here" <<'PY'
import datetime, os, struct, sys
import openpyxl
from openpyxl.styles import Alignment

here = sys.argv[1]
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "BOM"
for row in [
    ["Ref Designator", "Description", "Part Number", "Qty", "DEPOP", "Internal ID"],
    ["R1", "RES 10K 0402", "100-0001", 4, False, 7001],
    ["C2", "CAP 100N 0402", "100-0002", 2, True],
    ["U3", "MCU\nARM Cortex-M4", "00123", 1, None, datetime.date(2024, 1, 31)],
    ["R4, R5", " RES 1K 0402  ", "100-0004", 2, " true"],
    ["D6", "DIODE SMD", "100-0006", 1],
    ["D7", None, "100-0007", 1, 0],
    ["Q8", "TRANSISTOR NPN", 4001],
    [None, "spare"],
]:
    sheet.append(row)
sheet["F4"].number_format = "yyyy-mm-dd"
sheet["B4"].alignment = Alignment(wrap_text=True)
sheet.merge_cells("B6:B7")
sheet.row_dimensions[8].hidden = True
notes = book.create_sheet("Notes")
notes.append(["Ref Designator"])
notes.append(["X99"])
book.save(os.path.join(here, "openpyxl_bom.xlsx"))

# The container of an encrypted workbook: a version 3 compound file (512-byte sectors) whose
# root holds EncryptionInfo (version 4.4, agile, in the mini stream) and EncryptedPackage.
def compound(streams):
    END, FREE, FATSECT = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD
    mini, minifat, starts, big = b"", [], [], []
    for name, data in streams:
        if len(data) < 4096:
            first, count = len(mini) // 64, (len(data) + 63) // 64
            minifat += [first + i + 1 if i + 1 < count else END for i in range(count)]
            mini += data + b"\0" * (-len(data) % 64)
            starts.append(first)
        else:
            starts.append(None)
            big.append(data)
    sectors = lambda n: (n + 511) // 512
    layout = [1, sectors(128 * (len(streams) + 1)), sectors(4 * len(minifat)), sectors(len(mini))]
    layout += [sectors(len(d)) for d in big]
    fat, first = [], []
    for count in layout:
        first.append(len(fat))
        fat += [len(fat) + i + 1 if i + 1 < count else END for i in range(count)]
    fat[0] = FATSECT
    assert len(fat) <= 128
    fat += [FREE] * (128 - len(fat))
    big_starts = iter(first[4:])
    starts = [s if s is not None else next(big_starts) for s in starts]
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH6sIIIIIIIII", 0x3E, 3, 0xFFFE, 9, 6, b"", 0, 1, first[1], 0, 4096,
                          first[2], layout[2], END, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", FREE) * 108
    def entry(name, kind, child, right, start, size):
        encoded = name.encode("utf-16-le")
        return (encoded + b"\0" * (64 - len(encoded)) + struct.pack("<HBB", len(encoded) + 2, kind, 1)
                + struct.pack("<III", FREE, right, child) + b"\0" * 36 + struct.pack("<IQ", start, size))
    directory = entry("Root Entry", 5, 1, FREE, first[3], len(mini))
    for i, (name, data) in enumerate(streams):
        directory += entry(name, 2, FREE, i + 2 if i + 1 < len(streams) else FREE, starts[i], len(data))
    pad = lambda b: b + b"\0" * (-len(b) % 512)
    body = pad(struct.pack("<128I", *fat)) + pad(directory + b"\0" * (-len(directory) % 512))
    body += pad(struct.pack("<%dI" % len(minifat), *minifat)) + pad(mini) + b"".join(pad(d) for d in big)
    return header + body

descriptor = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<encryption '
              b'xmlns="http://schemas.microsoft.com/office/2006/encryption"><keyData saltSize="16" '
              b'blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" '
              b'hashAlgorithm="SHA512" saltValue="AAAAAAAAAAAAAAAAAAAAAA=="/></encryption>')
info = struct.pack("<HHI", 4, 4, 0x40) + descriptor
package = struct.pack("<Q", 6000) + bytes((i * 131 + 7) % 256 for i in range(6000))
with open(os.path.join(here, "encrypted_bom.xlsx"), "wb") as out:
    out.write(compound([("EncryptionInfo", info), ("EncryptedPackage", package)]))
PY
ls -l "$here"
