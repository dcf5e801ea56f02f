"""Prints the cell values of an .xls file as JSON, read with xlrd:
{"sheets": [{"name": ..., "rows": [[value, ...], ...]}]}; empty cells are null."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
sheets = []
for sheet in book.sheets():
    rows = []
    for r in range(sheet.nrows):
        rows.append([None if cell.ctype == xlrd.XL_CELL_EMPTY else cell.value for cell in sheet.row(r)])
    sheets.append({"name": sheet.name, "rows": rows})
json.dump({"sheets": sheets}, sys.stdout)
