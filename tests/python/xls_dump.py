"""Reads an .xls file with xlrd and prints it as JSON, for tests to compare.

{"sheets": [{"name": ..., "nrows": n, "ncols": m,
             "cells": [[row, col, kind, value, xf], ...],   # non-empty cells
             "merged": [[r0, r1, c0, c1], ...],             # xlrd's half-open ranges
             "widths": {"col": width, ...}}]}
kind: "text", "number", "blank", "bool", "error".
"""
import json
import sys

import xlrd

KINDS = {
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_BLANK: "blank",
    xlrd.XL_CELL_BOOLEAN: "bool",
    xlrd.XL_CELL_ERROR: "error",
    xlrd.XL_CELL_DATE: "number",
}


def dump(path):
    book = xlrd.open_workbook(path, formatting_info=True, on_demand=False)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                cells.append([r, c, KINDS.get(cell.ctype, str(cell.ctype)), cell.value, cell.xf_index])
        widths = {str(c): info.width for c, info in sorted(sheet.colinfo_map.items())}
        sheets.append({
            "name": sheet.name,
            "nrows": sheet.nrows,
            "ncols": sheet.ncols,
            "cells": cells,
            "merged": [list(m) for m in sheet.merged_cells],
            "widths": widths,
        })
    return {"sheets": sheets}


if __name__ == "__main__":
    json.dump(dump(sys.argv[1]), sys.stdout, ensure_ascii=True)
    sys.stdout.write("\n")
