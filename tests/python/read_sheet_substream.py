"""Reads one sheet substream with xlrd, behind a minimal globals substream.

Usage: read_sheet_substream.py SHEET_FILE [SHARED_STRING ...]

SHEET_FILE holds the bytes of a sheet substream (BOF to EOF). The globals in
front of it carry one font, XF records 0 to 31 (all General, so every cell's
XF index resolves), one BOUNDSHEET pointing at the sheet and an SST of the
given 8-bit strings. Prints what xlrd sees, one fact per line:
  size ROWS COLS
  cell ROW COL TYPE VALUE xf=XF       (every cell that is not empty)
  merged FIRST_ROW LAST_ROW FIRST_COL LAST_COL   (bounds inclusive)
  width COL WIDTH
"""
import struct
import sys

import xlrd


def record(code, body):
    return struct.pack("<HH", code, len(body)) + body


def globals_substream(sheet_position, strings):
    bof = record(0x0809, struct.pack("<HHHHII", 0x0600, 0x0005, 0x19A0, 0x07CD, 0xC0C9, 0x0306))
    font_name = b"Arial"
    font = record(0x0031, struct.pack("<HHHHHBBBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0,
                                      len(font_name), 0) + font_name)
    xfs = b"".join(record(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5 if i == 0 else 0x0001, 0x20, 0, 0, 0,
                                              0, 0, 0x20C0))
                   for i in range(32))
    name = b"Sheet1"
    boundsheet = record(0x0085, struct.pack("<IBBBB", sheet_position, 0, 0, len(name), 0) + name)
    sst_body = struct.pack("<II", len(strings), len(strings))
    for s in strings:
        data = s.encode("latin_1")
        sst_body += struct.pack("<HB", len(data), 0) + data
    return bof + font + xfs + boundsheet + record(0x00FC, sst_body) + record(0x000A, b"")


def main():
    with open(sys.argv[1], "rb") as f:
        sheet_bytes = f.read()
    strings = sys.argv[2:]
    size = len(globals_substream(0, strings))
    stream = globals_substream(size, strings) + sheet_bytes
    book = xlrd.open_workbook(file_contents=stream, formatting_info=True, on_demand=False)
    sheet = book.sheet_by_index(0)
    names = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BOOLEAN: "bool",
             xlrd.XL_CELL_ERROR: "error", xlrd.XL_CELL_BLANK: "blank", xlrd.XL_CELL_DATE: "date"}
    print("size", sheet.nrows, sheet.ncols)
    for r in range(sheet.nrows):
        for c in range(sheet.row_len(r)):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            print("cell", r, c, names.get(cell.ctype, cell.ctype), repr(cell.value), "xf=%d" % cell.xf_index)
    for rlo, rhi, clo, chi in sheet.merged_cells:
        print("merged", rlo, rhi - 1, clo, chi - 1)
    for column in sorted(sheet.colinfo_map):
        print("width", column, sheet.colinfo_map[column].width)


if __name__ == "__main__":
    main()
