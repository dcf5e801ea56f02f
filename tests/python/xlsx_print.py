"""Prints an .xlsx table as LibreOffice prints it (headless, to PDF) and tells
what the pages show, as poppler's pdfinfo and pdftotext read them.

    xlsx_print.py TABLE.xlsx

The sheets' pages come in the sheets' order: those of "Haplotypes" from the
first page, those of "Samples" from the first page with both "Record" and
"Name", those of "About" from the page with its first heading, "The sheets".
Prints:

    pages N, landscape N            the pages, and those wider than tall
    Haplotypes: N pages, header and labels on N
    Samples: N pages, header on N
    About: N pages
    About: TEXT                     its pages' words, one space between them

The "Haplotypes" pages with the header and labels are those with both
"Haplotype" and "Count"; the "Samples" pages with the header those with
both "Record" and "Name". In the About text, a term and its explanation
follow each other when they share a row, the lines of a wrapped explanation
below its first, and the words of rows printed over each other mix.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile


def run(command):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    if done.returncode != 0:
        sys.exit("%s failed:\n%s" % (command[0], done.stdout))
    return done.stdout


def main():
    path = sys.argv[1]
    work = tempfile.mkdtemp(prefix="rozideve-print-")
    try:
        # A profile of its own, so that runs side by side do not share one.
        profile = "file://" + os.path.join(work, "profile")
        run(["soffice", "--headless", "-env:UserInstallation=" + profile, "--convert-to", "pdf", "--outdir",
             work, path])
        pdf = os.path.join(work, os.path.splitext(os.path.basename(path))[0] + ".pdf")
        count = int(re.search(r"^Pages:\s+(\d+)", run(["pdfinfo", pdf]), re.M).group(1))
        sizes = re.findall(r"^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+)",
                           run(["pdfinfo", "-f", "1", "-l", str(count), pdf]), re.M)
        pages = [run(["pdftotext", "-layout", "-f", str(p), "-l", str(p), pdf, "-"]) for p in range(1, count + 1)]
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def words(page):
        return set(re.findall(r"[^\s]+", page))

    samples = next((p for p, page in enumerate(pages) if {"Record", "Name"} <= words(page)), len(pages))
    about = next((p for p, page in enumerate(pages) if "The sheets" in page), len(pages))
    haplotypes = pages[:samples]
    print("pages %d, landscape %d" % (count, sum(1 for w, h in sizes if float(w) > float(h))))
    print("Haplotypes: %d pages, header and labels on %d" % (
        len(haplotypes), sum(1 for page in haplotypes if {"Haplotype", "Count"} <= words(page))))
    print("Samples: %d pages, header on %d" % (
        about - samples, sum(1 for page in pages[samples:about] if {"Record", "Name"} <= words(page))))
    print("About: %d pages" % (len(pages) - about))
    print("About: " + " ".join(" ".join(pages[about:]).split()))


if __name__ == "__main__":
    main()
