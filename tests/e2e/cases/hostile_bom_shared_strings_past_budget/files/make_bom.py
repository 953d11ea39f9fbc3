"""Writes bom.xlsx: a workbook whose shared-string table inflates from about 7 MB to 1.1 GB, a
million strings of a thousand bytes each, past what the reader keeps of one workbook."""
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

with zipfile.ZipFile("bom.xlsx", "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("_rels/.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
                              'Target="xl/workbook.xml"/></Relationships>' % (PKG, REL))
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="BOM" sheetId="1" '
                                  'r:id="rId1"/></sheets></workbook>' % (MAIN, REL))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="%s"><Relationship Id="rId1" '
                                             'Type="%s/worksheet" Target="worksheets/sheet1.xml"/></Relationships>'
                                             % (PKG, REL))
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v>'
                                           '</c></row></sheetData></worksheet>' % MAIN)
    with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as part:
        part.write(('<sst xmlns="%s">' % MAIN).encode())
        chunk = ("<si><t>" + "x" * 1000 + "</t></si>").encode() * 1024
        for _ in range(1100):
            part.write(chunk)
        part.write(b"</sst>")
