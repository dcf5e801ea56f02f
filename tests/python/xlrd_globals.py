"""Reads a bare BIFF8 Workbook stream (no compound-file wrapper) with python3-xlrd.

Usage: xlrd_globals.py STREAM [EXPECTED_STRINGS]

Prints what xlrd made of the globals substream:
    sheets <name>,<name>,...
    fonts <count> first <name> <height> <weight> <colour>
    xfs <count>
    strings <count>
When a file of expected shared strings is given (UTF-8, one string per line),
also prints
    sst same
or the first string that differs, with both lengths and the first differing
character.
"""

import sys

import xlrd


def compare(actual, expected):
    if len(actual) != len(expected):
        return "sst count %d, expected %d" % (len(actual), len(expected))
    for i, (a, b) in enumerate(zip(actual, expected)):
        if a != b:
            k = next((j for j, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            return "sst string %d differs: length %d, expected %d, first difference at %d" % (
                i, len(a), len(b), k)
    return "sst same"


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    # on_demand keeps the shared strings after loading; the sheet is then
    # loaded explicitly so the whole stream is still read.
    book = xlrd.open_workbook(file_contents=raw, formatting_info=True, on_demand=True, logfile=sys.stderr)
    book.sheet_by_index(0)
    print("sheets " + ",".join(book.sheet_names()))
    font = book.font_list[0]
    print("fonts %d first %s %d %d %d" % (len(book.font_list), font.name, font.height, font.weight,
                                          font.colour_index))
    print("xfs %d" % len(book.xf_list))
    print("strings %d" % len(book._sharedstrings))
    if len(sys.argv) > 2:
        with open(sys.argv[2], "r", encoding="utf-8", newline="\n") as f:
            expected = f.read().split("\n")[:-1]
        print(compare(book._sharedstrings, expected))
    return 0


if __name__ == "__main__":
    sys.exit(main())
