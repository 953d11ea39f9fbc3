#!/bin/sh
# Renders the cases of make_cases.py with LibreOffice Calc and stores its texts in
# libreoffice.tsv (code TAB value TAB text shown). Needs python3 and soffice; the build does not.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/make_cases.py" >"$work/cases.tsv"
python3 "$here/make_workbook.py" "$work/cases.tsv" "$work/cases.xlsx"
# CSV filter options: comma, double quote, UTF-8, from line 1, cell texts as shown.
soffice --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true' \
    --outdir "$work" "$work/cases.xlsx" >/dev/null
python3 - "$work/cases.tsv" "$work/cases.csv" "$here/libreoffice.tsv" <<'PY'
import csv, sys
cases = [l.rstrip('\n').split('\t') for l in open(sys.argv[1], encoding='utf-8')]
rows = list(csv.reader(open(sys.argv[2], encoding='utf-8', newline='')))
assert len(rows) == len(cases), (len(rows), len(cases))
with open(sys.argv[3], 'w', encoding='utf-8') as out:
    for (code, value), row in zip(cases, rows):
        assert row[0] == code, (row[0], code)
        out.write(f"{code}\t{value}\t{row[1] if len(row) > 1 else ''}\n")
PY
