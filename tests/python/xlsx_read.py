"""Reads an .xlsx file with one of two independent readers and prints it as JSON.

    xlsx_read.py openpyxl FILE     python3-openpyxl, with the layout of each sheet
    xlsx_read.py libreoffice FILE  LibreOffice headless, each sheet saved as text
    xlsx_read.py READER FILE SHEET the rows of one sheet only, a line each, the
                                   cells between tabs (an empty one as nothing)

{"sheets": [{"name": ..., "rows": [[value, ...], ...]}]}: every row up to the
last cell that holds something; an empty cell is null, a number a number.
openpyxl adds to each sheet "freeze" (the top left cell of the scrolling
part), "filter" (the autofilter's range), "rotated" (the columns whose header
cell reads upwards), "wrapped" (the cells set to wrap), "widths" (by column
letter), "columns" ([first, last, width] of each run of columns given a
width, from 1), "bold_header" (whether every header cell is bold) and
"print" (the page setup: "title_rows" and "title_cols" as "$1:$1" and
"$A:$B" or null, "orientation", "fit" (fit to page), "fit_width" and
"fit_height").
"""
import csv
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile


def number(text):
    try:
        value = float(text)
    except ValueError:
        return text
    return int(value) if value.is_integer() else value


def trimmed(rows):
    out = []
    for row in rows:
        row = list(row)
        while row and row[-1] in (None, ""):
            row.pop()
        out.append([None if v == "" else v for v in row])
    while out and not out[-1]:
        out.pop()
    return out


def with_openpyxl(path):
    import openpyxl

    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        rows = trimmed(sheet.iter_rows(values_only=True))
        header = next(sheet.iter_rows(min_row=1, max_row=1), ())
        sheets.append({
            "name": sheet.title,
            "rows": rows,
            "freeze": sheet.freeze_panes,
            "filter": sheet.auto_filter.ref,
            "rotated": [c.column - 1 for c in header if c.alignment.textRotation == 90],
            "bold_header": all(c.font.b for c in header if c.value is not None),
            "wrapped": sum(1 for row in sheet.iter_rows() for c in row if c.alignment.wrap_text),
            "widths": {k: d.width for k, d in sheet.column_dimensions.items() if d.width},
            "columns": [[d.min, d.max, d.width] for d in sheet.column_dimensions.values() if d.width],
            "print": {
                "title_rows": sheet.print_title_rows,
                "title_cols": sheet.print_title_cols,
                "orientation": sheet.page_setup.orientation,
                "fit": bool(sheet.sheet_properties.pageSetUpPr and sheet.sheet_properties.pageSetUpPr.fitToPage),
                "fit_width": sheet.page_setup.fitToWidth,
                "fit_height": sheet.page_setup.fitToHeight,
            },
        })
    return {"sheets": sheets}


def with_libreoffice(path):
    work = tempfile.mkdtemp(prefix="rozideve-lo-")
    try:
        # A profile of its own, so that runs side by side do not share one.
        profile = "file://" + os.path.join(work, "profile")
        options = "Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,-1"
        done = subprocess.run(
            ["soffice", "--headless", "-env:UserInstallation=" + profile, "--convert-to", "csv:" + options,
             "--outdir", work, path],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        stem = os.path.splitext(os.path.basename(path))[0]
        # Sheets in the order LibreOffice wrote them.
        order = [line.split("Writing sheet ", 1)[1].rsplit(" -> ", 1)
                 for line in done.stdout.splitlines() if "Writing sheet " in line]
        if not order:
            sys.exit("LibreOffice wrote no sheet:\n" + done.stdout)
        sheets = []
        for name, written in order:
            with open(written, newline="", encoding="utf-8") as f:
                rows = [[number(v) if v else None for v in row] for row in csv.reader(f, delimiter="\t")]
            sheets.append({"name": name, "rows": trimmed(rows)})
        return {"sheets": sheets}
    finally:
        shutil.rmtree(work, ignore_errors=True)


def shown(value):
    if value is None:
        return ""
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return str(value)


if __name__ == "__main__":
    reader, path = sys.argv[1], sys.argv[2]
    book = with_openpyxl(path) if reader == "openpyxl" else with_libreoffice(path)
    if len(sys.argv) > 3:
        for sheet in book["sheets"]:
            if sheet["name"] == sys.argv[3]:
                for row in sheet["rows"]:
                    sys.stdout.write("\t".join(shown(v) for v in row) + "\n")
                break
        else:
            sys.exit("no sheet " + sys.argv[3])
    else:
        json.dump(book, sys.stdout, ensure_ascii=True)
        sys.stdout.write("\n")
