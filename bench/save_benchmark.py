"""Times the save alone (model to file) of one table by three .xls writers.
Started by save_benchmark.sh, which builds first.

The table: 10,000 rows x 256 columns, per row a label, a count, a names text
and 253 one-letter texts (save_table_rozideve.cpp says exactly which). Each
writer fills its own workbook, then times its save; the three run in turn, N
times, rotating their order each round. Printed per writer: the median save
time, the median fill time, the largest peak resident memory, the file size,
and how many times longer than ours its save takes.

Spreadsheet::WriteExcel encodes each cell record while it is written, so its
save (close) holds only part of its saving work; its fill + save beside ours
is printed too. At the end the three files are read back with xlrd and must
hold the same cells.

With --xlsx the same table is written as .xlsx instead, by ours
(save_table_xlsx: the package streamed through zlib, as the "Haplotypes"
sheet is written) and by openpyxl's write-only mode; both write rows out as
they are filled, so the comparison is of fill + save, and the files are read
back with openpyxl.

Only the standard library and Debian packages; run with /usr/bin/python3.
"""

import argparse
import os
import statistics
import subprocess
import sys

XLS_WRITERS = ["rozideve", "xlwt", "writeexcel"]
XLSX_WRITERS = ["rozideve", "openpyxl"]
WRITERS = XLS_WRITERS
HERE = os.path.dirname(os.path.abspath(__file__))


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="Release build folder with bench/ built")
    parser.add_argument("--data", default=os.environ.get("ROZIDEVE_BENCH_DATA", "/work/bench-data"),
                        help="folder for the written files (default %(default)s)")
    parser.add_argument("--repeat", type=int, default=5, help="rounds (default %(default)s)")
    parser.add_argument("--rows", type=int, default=10000, help="rows of the table (default %(default)s)")
    parser.add_argument("--xlsx", action="store_true",
                        help="write .xlsx: ours beside openpyxl's write-only mode")
    parser.add_argument("--no-check", action="store_true",
                        help="skip reading the three files back and comparing their cells")
    return parser.parse_args()


def command_for(writer, build, output, rows):
    if writer == "rozideve" and output.endswith(".xlsx"):
        return [os.path.join(build, "bench", "save_table_xlsx"), output, str(rows)]
    if writer == "openpyxl":
        return ["/usr/bin/python3", os.path.join(HERE, "save_table_openpyxl.py"), output, str(rows)]
    if writer == "rozideve":
        return [os.path.join(build, "bench", "save_table_rozideve"), output, str(rows)]
    if writer == "xlwt":
        return ["/usr/bin/python3", os.path.join(HERE, "save_table_xlwt.py"), output, str(rows)]
    return ["perl", os.path.join(HERE, "save_table_writeexcel.pl"), output, str(rows)]


def run(command):
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    out = process.stdout.read().decode()
    err = process.stderr.read().decode()
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}):\n{err}")
    times = dict((key, float(value)) for key, value in (line.split() for line in out.splitlines()))
    return {"fill": times["fill"], "save": times["save"], "peak_mb": usage.ru_maxrss / 1024}


def read_cells(path):
    if path.endswith(".xlsx"):
        import openpyxl  # Debian python3-openpyxl
        sheet = openpyxl.load_workbook(path, read_only=True).worksheets[0]
        return [list(row) for row in sheet.iter_rows(values_only=True)]
    import xlrd  # Debian python3-xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    return [sheet.row_values(r) for r in range(sheet.nrows)]


def main():
    global WRITERS
    arguments = parse_arguments()
    WRITERS = XLSX_WRITERS if arguments.xlsx else XLS_WRITERS
    extension = "xlsx" if arguments.xlsx else "xls"
    folder = os.path.join(arguments.data, "save")
    os.makedirs(folder, exist_ok=True)
    outputs = {w: os.path.join(folder, f"table-{w}.{extension}") for w in WRITERS}
    runs = {w: [] for w in WRITERS}
    for round_index in range(arguments.repeat):
        shift = round_index % len(WRITERS)
        for writer in WRITERS[shift:] + WRITERS[:shift]:
            if os.path.exists(outputs[writer]):
                os.remove(outputs[writer])
            result = run(command_for(writer, arguments.build, outputs[writer], arguments.rows))
            runs[writer].append(result)
            print(f"  {writer:10} round {round_index + 1}: save {result['save']:8.3f} s, "
                  f"fill {result['fill']:8.3f} s, {result['peak_mb']:6.0f} MB", flush=True)

    def med(writer, key):
        return statistics.median(r[key] for r in runs[writer])

    ours_save = med("rozideve", "save")
    ours_total = statistics.median(r["fill"] + r["save"] for r in runs["rozideve"])
    print()
    print(f"Table of {arguments.rows:,} rows x 256 columns; medians of {arguments.repeat} round(s).")
    print(f"  {'writer':11} {'save s':>8} {'fill s':>8} {'peak MB':>8} {'file MB':>8} "
          f"{'save / ours':>12} {'fill+save / ours':>17}")
    for writer in WRITERS:
        save = med(writer, "save")
        total = statistics.median(r["fill"] + r["save"] for r in runs[writer])
        peak = max(r["peak_mb"] for r in runs[writer])
        size = os.path.getsize(outputs[writer]) / 1e6
        print(f"  {writer:11} {save:8.3f} {med(writer, 'fill'):8.3f} {peak:8.0f} {size:8.1f} "
              f"{save / ours_save:11.2f}x {total / ours_total:16.2f}x")

    if not arguments.no_check:
        cells = {w: read_cells(outputs[w]) for w in WRITERS}
        same = all(cells[w] == cells["rozideve"] for w in WRITERS)
        reader = "openpyxl" if arguments.xlsx else "xlrd"
        print(f"\nRead back with {reader}: " + (f"the {len(WRITERS)} files hold the same cells." if same
                                               else "THE FILES DIFFER."))
        if not same:
            sys.exit(1)


if __name__ == "__main__":
    main()
