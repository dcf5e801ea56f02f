"""Reads a compound file with two independent readers and reports its streams.

Usage: olefile_streams.py CONTAINER [EXPECTED_WORKBOOK_BYTES]

Prints one line per directory entry below the root, found by python3-olefile
(opened strictly, so structural defects fail the run):
    stream <path> <size>
    storage <path>
When an expected file is given, also compares the "Workbook" stream with it as
read by olefile and by python3-xlrd's own compound-file reader:
    olefile <same|differs at N>
    xlrd <same|differs at N>
"""

import sys

import olefile
import xlrd.compdoc


def first_difference(actual, expected):
    if actual == expected:
        return "same"
    for i, (a, b) in enumerate(zip(actual, expected)):
        if a != b:
            return "differs at %d" % i
    return "differs at %d (lengths %d and %d)" % (min(len(actual), len(expected)), len(actual), len(expected))


def main():
    container = sys.argv[1]
    with open(container, "rb") as f:
        raw = f.read()
    if not olefile.isOleFile(container):
        print("not a compound file")
        return 1

    ole = olefile.OleFileIO(container, raise_defects=olefile.DEFECT_INCORRECT)
    for entry in ole.listdir(streams=False, storages=True):
        print("storage " + "/".join(entry))
    for entry in ole.listdir(streams=True, storages=False):
        name = "/".join(entry)
        print("stream %s %d" % (name, ole.get_size(name)))

    if len(sys.argv) > 2:
        with open(sys.argv[2], "rb") as f:
            expected = f.read()
        print("olefile " + first_difference(ole.openstream("Workbook").read(), expected))
        doc = xlrd.compdoc.CompDoc(raw, logfile=sys.stderr)
        data, offset, length = doc.locate_named_stream("Workbook")
        print("xlrd " + first_difference(bytes(data[offset:offset + length]), expected))
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
