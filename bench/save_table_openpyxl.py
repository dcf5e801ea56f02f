"""Writes the save benchmark's table as .xlsx with openpyxl's write-only mode
and times it.

    /usr/bin/python3 save_table_openpyxl.py OUTPUT.xlsx [ROWS]

Prints "fill SECONDS" and "save SECONDS". The table is save_table_xlsx.cpp's
(see there): the rows go to a temporary file as they are appended, so only
the two together compare with another writer.
"""

import sys
import time

import openpyxl  # Debian python3-openpyxl


def main():
    path = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    start = time.perf_counter()
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Sheet1")
    for r in range(rows):
        count = 1 + r % 7
        row = ["H%d" % (r + 1), count]
        for c in range(3, 256):
            k = (31 * r + 17 * c) % 23
            row.append("ACGT"[k] if k < 4 else ".")
        row.append(", ".join("sample_%06d" % (r * 7 + i) for i in range(count)))
        sheet.append(row)
    filled = time.perf_counter()
    book.save(path)
    done = time.perf_counter()
    print("fill %.6f\nsave %.6f" % (filled - start, done - filled))


if __name__ == "__main__":
    main()
