"""Checks an .xlsx table against the .xls table of the same run, cell for cell.

    xlsx_against_xls.py READER TABLE.xls TABLE.xlsx

READER is openpyxl or libreoffice (see xlsx_read.py); the .xls is read by
xlrd. The "Haplotypes" sheets must hold the .xls table's rows in its order:
label, count, the base or dot at every position under the same position
headers, and the same sample list; the "Samples" sheet must name every
record of every row, in the order of the row's sample list. Prints what
differs and exits 1, or prints "same" and exits 0.
"""
import json
import os
import sys

import xlrd

sys.path.insert(0, os.path.dirname(__file__))
import xlsx_read  # noqa: E402


def text(value):
    """A cell as text: a reader without types (LibreOffice's text export)
    gives a label such as "12" back as a number."""
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return "" if value is None else str(value)


def xls_table(path):
    book = xlrd.open_workbook(path)
    rows = None
    for sheet in book.sheets():
        header = sheet.row_values(0)
        assert header[:3] == ["Haplotype", "Number of haplotype individuals", "ID"], header
        positions = [int(p) for p in header[3:]]
        if rows is None:
            rows = [{"label": sheet.cell_value(r, 0), "count": int(sheet.cell_value(r, 1)),
                     "samples": sheet.cell_value(r, 2), "bases": {}} for r in range(1, sheet.nrows)]
        for r, row in enumerate(rows, start=1):
            assert sheet.cell_value(r, 0) == row["label"]
            for c, p in enumerate(positions, start=3):
                row["bases"][p] = sheet.cell_value(r, c)
    return rows


def xlsx_table(book):
    rows = None
    sheets = [s for s in book["sheets"] if s["name"].startswith("Haplotypes")]
    names = [s["name"] for s in sheets]
    expected = ["Haplotypes"] + ["Haplotypes (%d)" % n for n in range(2, len(sheets) + 1)]
    if names != expected:
        return None, "sheets %r, expected %r" % (names, expected)
    for sheet in sheets:
        header = sheet["rows"][0]
        if header[:2] != ["Haplotype", "Count"] or header[-1] != "Samples":
            return None, "%s: header %r" % (sheet["name"], header[:2] + header[-1:])
        positions = header[2:-1]
        body = sheet["rows"][1:]
        if rows is None:
            rows = [{"label": text(r[0]), "count": r[1], "samples": text((r + [None] * len(header))[len(header) - 1]),
                     "bases": {}} for r in body]
        if len(body) != len(rows):
            return None, "%s: %d rows, expected %d" % (sheet["name"], len(body), len(rows))
        for row, cells in zip(rows, body):
            cells = cells + [None] * (len(header) - len(cells))
            if text(cells[0]) != row["label"] or cells[1] != row["count"]:
                return None, "%s: row %r repeats its label or count as %r" % (sheet["name"], row["label"],
                                                                               cells[:2])
            for p, base in zip(positions, cells[2:-1]):
                row["bases"][int(p)] = text(base)
    return rows, None


def main():
    reader, xls_path, xlsx_path = sys.argv[1:4]
    expected = xls_table(xls_path)
    book = xlsx_read.with_openpyxl(xlsx_path) if reader == "openpyxl" else xlsx_read.with_libreoffice(xlsx_path)
    got, problem = xlsx_table(book)
    problems = [problem] if problem else []
    if got is not None:
        if len(got) != len(expected):
            problems.append("%d haplotype rows, expected %d" % (len(got), len(expected)))
        for e, g in zip(expected, got):
            if e != g:
                problems.append("row %s: expected %s, got %s" % (e["label"], json.dumps(e), json.dumps(g)))
        samples = [s for s in book["sheets"] if s["name"] == "Samples"]
        if not samples:
            problems.append("no Samples sheet")
        else:
            header = samples[0]["rows"][0]
            name, label = header.index("Name"), header.index("Haplotype")
            members = {}
            for row in samples[0]["rows"][1:]:
                row = row + [None] * (len(header) - len(row))
                if row[label] is not None:
                    members.setdefault(text(row[label]), []).append(text(row[name]))
            for e in expected:
                joined = ", ".join(members.get(e["label"], []))
                if not e["samples"].endswith(" more)") and joined != e["samples"]:
                    problems.append("Samples sheet lists %r for %s, expected %r" % (joined, e["label"],
                                                                                  e["samples"]))
                if len(members.get(e["label"], [])) != e["count"]:
                    problems.append("Samples sheet has %d records for %s, expected %d" % (
                        len(members.get(e["label"], [])), e["label"], e["count"]))
    if problems:
        print("\n".join(problems[:20]))
        sys.exit(1)
    print("same")


if __name__ == "__main__":
    main()
