"""Checks an .xls file against an expected table, reading it with xlrd.

Usage: xls_expect.py WORKBOOK.xls EXPECTED.json
EXPECTED: {"sheets": [{"name": "Sheet1",
                       "cells": [[row, col, "text"|"number"|"blank", value], ...],
                       "merged": [[first_row, last_row, first_col, last_col], ...],   # inclusive
                       "widths": {"0": 3000, ...}}]}
Every expected cell must be there with its kind and exact value. Non-blank
cells that are not expected are reported too; blank cells only when listed.
Prints one line per difference and exits 1 if there is any.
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
    xlrd.XL_CELL_EMPTY: "empty",
}


def main(path, expected_path):
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    book = xlrd.open_workbook(path, formatting_info=True)
    problems = []
    sheets = book.sheets()
    if len(sheets) != len(expected["sheets"]):
        problems.append("sheet count %d, expected %d" % (len(sheets), len(expected["sheets"])))
    for index, (sheet, want) in enumerate(zip(sheets, expected["sheets"])):
        where = "sheet %d" % index
        if sheet.name != want["name"]:
            problems.append("%s: name %r, expected %r" % (where, sheet.name, want["name"]))
        listed = set()
        for row, col, kind, value in want.get("cells", []):
            listed.add((row, col))
            if row >= sheet.nrows or col >= sheet.ncols:
                problems.append("%s: cell (%d, %d) missing" % (where, row, col))
                continue
            cell = sheet.cell(row, col)
            got_kind = KINDS.get(cell.ctype, str(cell.ctype))
            if got_kind != kind or (kind != "blank" and cell.value != value):
                problems.append("%s: cell (%d, %d) is %s %r, expected %s %r"
                                % (where, row, col, got_kind, cell.value, kind, value))
        for row in range(sheet.nrows):
            for col in range(sheet.ncols):
                ctype = sheet.cell_type(row, col)
                if (row, col) not in listed and ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    problems.append("%s: unexpected cell (%d, %d) = %r" % (where, row, col, sheet.cell_value(row, col)))
        if "merged" in want:
            got = sorted([r0, r1 - 1, c0, c1 - 1] for r0, r1, c0, c1 in sheet.merged_cells)
            if got != sorted(want["merged"]):
                problems.append("%s: merged ranges %r, expected %r" % (where, got, sorted(want["merged"])))
        if "widths" in want:
            got = {str(c): info.width for c, info in sheet.colinfo_map.items()}
            if got != want["widths"]:
                problems.append("%s: column widths %r, expected %r" % (where, got, want["widths"]))
    for p in problems[:50]:
        print(p)
    if len(problems) > 50:
        print("... and %d more" % (len(problems) - 50))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
