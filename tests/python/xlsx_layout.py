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
- Printing: every sheet in landscape. The "Haplotypes", "Samples" and
  "Statistics" sheets repeat their header row and their first two columns
  on every page; "About" repeats nothing. A sheet fits to the page's width
  (and as many pages down as it takes) exactly when its columns, and the
  sample lists running on past the last, keep 60% of their size at the
  width of a landscape Letter page; "About" always does.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import xlsx_read  # noqa: E402

from openpyxl.utils import get_column_letter  # noqa: E402


# Between the side margins of 0.7 inches of a landscape Letter page.
PAGE_POINTS = (11 - 2 * 0.7) * 72
# A column's width in characters is 7 pixels of 0.75 points each; a column
# without a width has 64 pixels.
POINTS_PER_CHARACTER = 7 * 0.75
DEFAULT_COLUMN_POINTS = 64 * 0.75


def readable_at_page_width(sheet):
    columns = max(len(r) for r in sheet["rows"])
    points, covered = 0.0, 0
    if sheet["name"].startswith("Haplotypes"):
        # The sample lists run on past their column, which is as wide as
        # its longest text and two characters more, or at most 60.
        longest = max(len(xlsx_read.shown(r[columns - 1])) for r in sheet["rows"] if len(r) == columns)
        last = next(width for first, end, width in sheet["columns"] if first <= columns <= end)
        points += max(0, longest + 2 - last) * POINTS_PER_CHARACTER
    for first, last, width in sheet["columns"]:
        covered += last - first + 1
        points += (last - first + 1) * width * POINTS_PER_CHARACTER
    points += max(0, columns - covered) * DEFAULT_COLUMN_POINTS
    return points * 0.6 <= PAGE_POINTS


def print_problems(sheet):
    name, setup = sheet["name"], sheet["print"]
    problems = []
    if setup["orientation"] != "landscape":
        problems.append("%s: printed in %r" % (name, setup["orientation"]))
    titles = (None, None) if name == "About" else ("$1:$1", "$A:$B")
    if (setup["title_rows"], setup["title_cols"]) != titles:
        problems.append("%s: print titles %r, %r" % (name, setup["title_rows"], setup["title_cols"]))
    fit = name == "About" or readable_at_page_width(sheet)
    if setup["fit"] != fit:
        problems.append("%s: fit to the page %r, expected %r" % (name, setup["fit"], fit))
    if setup["fit"] and (setup["fit_width"], setup["fit_height"]) != (1, 0):
        problems.append("%s: fit to %r pages wide, %r tall" % (name, setup["fit_width"], setup["fit_height"]))
    return problems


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
        problems += print_problems(sheet)
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print("ok")


def xlsx_read_shown(value):
    return xlsx_read.shown(value)


if __name__ == "__main__":
    main()
