"""Checks the further outputs of one run against each other, against the
input and against the workbook, with readers of other programs: the csv
module for the tab-separated files, Biopython for FASTA, xlrd for the .xls.

  check_further_outputs.py INPUT.fasta TABLE.xls MAP.tsv COUNTS.tsv HAPLOTYPES.fa [AMBIGUITY GAPS]

AMBIGUITY and GAPS are the grouping rules of the run (literal state when not
given), by which each record must match its haplotype.

Prints "OK", or one line per disagreement.
"""
import csv
import sys
from collections import Counter, OrderedDict

import xlrd
from Bio import SeqIO

problems = []


def expect(condition, text):
    if not condition:
        problems.append(text)


def read_tsv(path):
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
        return list(csv.reader(f, delimiter="\t"))


def read_input(path):
    # The program reads names up to the line end without trailing blanks and
    # upper-cases bases, with "?" as N.
    records = []
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for record in SeqIO.parse(f, "fasta"):
            records.append((record.description.rstrip(" "), str(record.seq).upper().replace("?", "N")))
    return records


def read_table(path):
    sheets = xlrd.open_workbook(path).sheets()
    rows = OrderedDict()
    positions = []
    for sheet in sheets:
        positions += [int(sheet.cell_value(0, c)) for c in range(3, sheet.ncols)]
    first = sheets[0]
    for r in range(1, first.nrows):
        label = first.cell_value(r, 0)
        bases = []
        for sheet in sheets:
            bases += [sheet.cell_value(r, c) for c in range(3, sheet.ncols)]
        rows[label] = (int(first.cell_value(r, 1)), first.cell_value(r, 2), bases)
    return rows, positions


CODES = {"A": "A", "C": "C", "G": "G", "T": "T", "U": "T", "R": "AG", "Y": "CT", "S": "CG", "W": "AT",
         "K": "GT", "M": "AC", "B": "CGT", "D": "AGT", "H": "ACT", "V": "ACG"}


def missing_gaps(sequence, gaps):
    """The sequence with the gaps the rule takes as missing written as N."""
    if gaps == "missing":
        return sequence.replace("-", "N")
    if gaps == "end-missing":
        inner = sequence.strip("-")
        if not inner:
            return "N" * len(sequence)
        start = sequence.index(inner)
        return "N" * start + inner + "N" * (len(sequence) - start - len(inner))
    return sequence


def matches(record, haplotype, ambiguity, gaps):
    record = missing_gaps(record, gaps)
    if gaps != "state":
        # The haplotype's gaps may be ones taken as missing: let them pass.
        haplotype = haplotype.replace("-", "N")

    def same(x, y):
        if x == y or x == "N" or y == "N":
            return True
        return ambiguity == "match" and x in CODES and y in CODES and bool(set(CODES[x]) & set(CODES[y]))

    return len(record) == len(haplotype) and all(same(x, y) for x, y in zip(record, haplotype))


def main(input_path, table_path, map_path, counts_path, fasta_path, ambiguity="literal", gaps="state"):
    records = read_input(input_path)
    table, positions = read_table(table_path)
    labels = list(table)

    mapped = read_tsv(map_path)
    header = mapped[0]
    with_population = "population" in header
    expect(header == ["record", "name"] + (["population"] if with_population else []) +
           ["haplotype", "also_matches", "skipped"], "map header %r" % header)
    body = mapped[1:]
    expect(len(body) == len(records), "map has %d lines for %d records" % (len(body), len(records)))
    column = {name: i for i, name in enumerate(header)}
    carriers = OrderedDict((label, []) for label in labels)
    population_counts = Counter()
    for i, line in enumerate(body):
        expect(len(line) == len(header), "map line %d has %d fields" % (i + 1, len(line)))
        if len(line) != len(header):
            continue
        expect(line[0] == str(i + 1), "map line %d numbered %s" % (i + 1, line[0]))
        if i < len(records):
            expect(line[1] == records[i][0], "map line %d name %r, input %r" % (i + 1, line[1], records[i][0]))
        label = line[column["haplotype"]]
        if label == "":
            expect(line[column["skipped"]] != "", "map line %d has no haplotype and no reason" % (i + 1))
            continue
        expect(label in carriers, "map line %d names haplotype %r, not in the table" % (i + 1, label))
        for other in line[column["also_matches"]].split():
            expect(other in carriers and other != label, "map line %d also matches %r" % (i + 1, other))
        carriers.setdefault(label, []).append(line[1])
        if with_population:
            population_counts[(label, line[column["population"]] or "unknown")] += 1

    for label, (count, ids, _) in table.items():
        expect(len(carriers[label]) == count, "%s: table counts %d, map %d" % (label, count, len(carriers[label])))
        if not ids.endswith("more)"):
            expect(ids == ", ".join(carriers[label]), "%s: table names differ from the map's" % label)

    counts = read_tsv(counts_path)
    expect(counts[0][:2] == ["haplotype", "total"], "counts header %r" % counts[0])
    populations = counts[0][2:]
    expect([line[0] for line in counts[1:-1]] == labels, "counts rows are not the table's rows")
    for line in counts[1:-1]:
        label = line[0]
        expect(int(line[1]) == table[label][0], "%s: counts total %s, table %d" % (label, line[1], table[label][0]))
        expect(sum(map(int, line[2:])) == (int(line[1]) if populations else 0), "%s: population counts do not add up" % label)
        for population, value in zip(populations, line[2:]):
            expect(int(value) == population_counts[(label, population)],
                   "%s in %s: counts %s, map %d" % (label, population, value, population_counts[(label, population)]))
    totals = counts[-1]
    expect(totals[0] == "total", "last counts line %r" % totals[:1])
    for j in range(1, len(totals)):
        expect(int(totals[j]) == sum(int(line[j]) for line in counts[1:-1]), "totals column %d" % j)

    haplotypes = list(SeqIO.parse(fasta_path, "fasta"))
    expect([h.id for h in haplotypes] == labels, "FASTA labels are not the table's")
    by_label = {}
    for h in haplotypes:
        sequence = str(h.seq)
        by_label[h.id] = sequence
        expect(h.description == "%s count=%d" % (h.id, table.get(h.id, (0,))[0]), "FASTA header %r" % h.description)
        _, _, bases = table.get(h.id, (0, "", []))
        first = table[labels[0]][2]
        shown = [first[k] if b == "." else b for k, b in enumerate(bases)]
        expect([sequence[p - 1] for p in positions] == shown, "%s: FASTA bases differ from the table's" % h.id)
    with open(fasta_path) as f:
        for number, line in enumerate(f, 1):
            expect(len(line.rstrip("\n")) <= 60, "FASTA line %d is longer than 60" % number)
    for i, line in enumerate(body):
        label = line[column["haplotype"]] if len(line) == len(header) else ""
        if label and label in by_label and i < len(records):
            expect(matches(records[i][1], by_label[label], ambiguity, gaps),
                   "record %d does not match %s" % (i + 1, label))

    print("\n".join(problems) if problems else "OK")


if __name__ == "__main__":
    main(*sys.argv[1:8])
