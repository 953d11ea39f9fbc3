#!/usr/bin/env python3
"""Prints the cases (code TAB value; a value in single quotes is a text value): number codes
against number values, date and time codes against serials that a spreadsheet application
draws the same in every convention (on or after 1900-03-01, times on whole seconds that are
exact in binary), and every code against a text. make_workbook.py turns it into a workbook."""

NUMBER_CODES = [
    'General', '0', '0.00', '#,##0', '#,##0.00', '0%', '0.00%', '0.00E+00', '# ?/?', '# ??/??',
    '#,##0 ;(#,##0)', '#,##0 ;[red](#,##0)', '#,##0.00 ;(#,##0.00)', '#,##0.00 ;[red](#,##0.00)',
    '_(* #,##0_);_(* \\(#,##0\\);_(* "-"_);_(@_)',
    '_("$"* #,##0_);_("$"* \\(#,##0\\);_("$"* "-"_);_(@_)',
    '_(* #,##0.00_);_(* \\(#,##0.00\\);_(* "-"??_);_(@_)',
    '_("$"* #,##0.00_);_("$"* \\(#,##0.00\\);_("$"* "-"??_);_(@_)',
    '##0.0E+0', '@', '0.000', '#,##0.0,', '0.0%', '?/?', '# ??/16', '$#,##0.00;[Red]($#,##0.00)',
    '0.00;-0.00;"zero"', '"TRUE";"TRUE";"FALSE"', '0 "pcs"', '"Qty: "0;"Neg: "0;"None";"Text: "@',
    '[>=1000]#,##0,"K";0', '[<0]"neg";[>0]"pos";"zero"', '000-000', '#.##', '0.0#', '??.??',
    '[Blue]0.0_);[Red]\\(0.0\\)', '0.00E-00', 'General" V"', '[$\u20ac-407] #,##0.00',
    '00.00E+00', '# ?/8', '0.0,,"M"',
]
NUMBER_VALUES = ['0', '1', '-1', '0.5', '-0.25', '2.675', '1234.5678', '-98765.4321', '0.000123',
                 '123456789', '1E-10', '-0.001', '999.999']

DATE_CODES = [
    'mm-dd-yy', 'd-mmm-yy', 'd-mmm', 'mmm-yy', 'h:mm AM/PM', 'h:mm:ss AM/PM', 'hh:mm', 'hh:mm:ss',
    'm/d/yy hh:mm', 'mm:ss', '[h]:mm:ss', 'mm:ss.0', 'yyyy-mm-dd', 'dd/mm/yyyy hh:mm:ss', 'mm:ss.00',
    'dddd, mmmm d, yyyy', 'yy/m/d h:mm:ss.000', '[mm]:ss', 'ddd mmmmm', 'h A/P', '[s]',
    'yyyy"-W"dd', 'd.m.yy h:mm', '[h]:mm;-[h]:mm',
]
DATE_VALUES = ['61', '45000', '45000.75', '36526.5', '61.25', '45000.125', '44561.0625',
               '44926.03125', '2958465.5', '100000.875']

import sys
out = open(sys.stdout.fileno(), 'w', encoding='utf-8', closefd=False)
for code in NUMBER_CODES:
    for value in NUMBER_VALUES + ["'abc'"]:
        out.write(f'{code}\t{value}\n')
for code in DATE_CODES:
    for value in DATE_VALUES + ["'abc'"]:
        out.write(f'{code}\t{value}\n')
