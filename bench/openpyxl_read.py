#!/usr/bin/env python3
"""Reads a BOM workbook the simple way (openpyxl, read-only) into a table keyed by designator.

The Python side of the workbook reader micro benchmark: same file, same job as parseBOM.

    openpyxl_read.py bom.xlsx
"""

import sys
import time

from baseline import read_bom

if __name__ == "__main__":
    t0 = time.perf_counter()
    parts = read_bom(sys.argv[1])
    print("rows %d  seconds %.3f" % (len(parts), time.perf_counter() - t0))
