"""Checks the layout of an .xlsx table as openpyxl reads it; prints "ok", or
what is wrong and exits 1.

- The sheets are "Haplotypes", "Haplotypes (2)"..., "Samples", then
  "Statistics" when there is one, and "About" last.
- Every "Haplotypes" sheet: header "Haplotype", "Count", the positions
  (numbers rising from sheet to sheet), "Samples" last; the header row and
  the two label columns frozen (C2); an autofilter over every row and
  column; the position headers and only they turned upwards; the header
  bold; no cell wrapped; every column given a width, the label columns as
  wide as their texts.
- "Samples": header frozen, with an autofilter over its rows.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import xlsx_read  # noqa: E402

from openpyxl.utils import get_column_letter  # noqa: E402


def main():
    book = xlsx_read.with_openpyxl(sys.argv[1])
    problems = []
    names = [s["name"] for s in book["sheets"]]
    tables = [n for n in names if n.startswith("Haplotypes")]
    rest = names[len(tables):]
    expected = ["Haplotypes"] + ["Haplotypes (%d)" % k for k in range(2, len(tables) + 1)]
    if tables != expected or rest not in (["Samples", "About"], ["Samples", "Statistics", "About"]):
        problems.append("sheets %r" % names)
    last_position = 0
    for sheet in book["sheets"]:
        name, rows = sheet["name"], sheet["rows"]
        header = rows[0]
        if name.startswith("Haplotypes"):
            width = len(header)
            if header[:2] != ["Haplotype", "Count"] or header[-1] != "Samples":
                problems.append("%s: header %r" % (name, header[:2] + header[-1:]))
            positions = header[2:-1]
            if positions != sorted(positions) or (positions and positions[0] <= last_position):
                problems.append("%s: positions not rising" % name)
            last_position = positions[-1] if positions else last_position
            if sheet["freeze"] != "C2":
                problems.append("%s: frozen at %r" % (name, sheet["freeze"]))
            wanted = "A1:%s%d" % (get_column_letter(width), len(rows))
            if sheet["filter"] != wanted:
                problems.append("%s: autofilter %r, expected %r" % (name, sheet["filter"], wanted))
            if sheet["rotated"] != list(range(2, width - 1)):
                problems.append("%s: rotated columns %r" % (name, sheet["rotated"]))
            if sheet["wrapped"]:
                problems.append("%s: %d wrapped cells" % (name, sheet["wrapped"]))
            for column in (0, 1):
                longest = max(len(xlsx_read_shown(r[column])) for r in rows if len(r) > column)
                if sheet["widths"].get(get_column_letter(column + 1), 0) < longest:
                    problems.append("%s: column %d narrower than its texts" % (name, column + 1))
            if get_column_letter(width) not in sheet["widths"]:
                problems.append("%s: Samples column without a width" % name)
        elif name == "Samples":
            if sheet["freeze"] != "A2" or not sheet["filter"] or not sheet["filter"].endswith(str(len(rows))):
                problems.append("Samples: frozen %r, autofilter %r" % (sheet["freeze"], sheet["filter"]))
        if not sheet["bold_header"] and name != "About":
            problems.append("%s: header not bold" % name)
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("ok")


def xlsx_read_shown(value):
    return xlsx_read.shown(value)


if __name__ == "__main__":
    main()
