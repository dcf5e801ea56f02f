"""Fills the save benchmark's table with xlwt and times its save alone.

    /usr/bin/python3 save_table_xlwt.py OUTPUT.xls [ROWS]

Prints "fill SECONDS" and "save SECONDS". The table is the one of
save_table_rozideve.cpp (see there).
"""

import sys
import time

import xlwt  # Debian python3-xlwt


def main():
    path = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    start = time.perf_counter()
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    for r in range(rows):
        count = 1 + r % 7
        row = sheet.row(r)
        row.write(0, "H%d" % (r + 1))
        row.write(1, count)
        row.write(2, ", ".join("sample_%06d" % (r * 7 + i) for i in range(count)))
        for c in range(3, 256):
            k = (31 * r + 17 * c) % 23
            row.write(c, "ACGT"[k] if k < 4 else ".")
    filled = time.perf_counter()
    book.save(path)
    done = time.perf_counter()
    print("fill %.6f\nsave %.6f" % (filled - start, done - filled))


if __name__ == "__main__":
    main()
