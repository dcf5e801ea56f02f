#!/usr/bin/env python3
"""Makes example.fasta: a small made-up alignment to try rozideve-convert on,
and the same alignment as NEXUS (interleaved, quoted names), PHYLIP (relaxed
names, sequential) and Clustal, beside it: example.nex, example.phy, example.aln.

Usage: make_example.py [OUTPUT]   (default: example.fasta next to this script;
the other three take OUTPUT's name with their own extension)

40 samples of a 360-base region, drawn from six related haplotypes. Some reads
have runs of N at their ends or inside (low coverage), a few a lone N or ?, and
one lineage carries a three-base deletion written as a gap. The seed is fixed,
so the file comes out the same every time.
"""
import os
import random
import sys

SEED = 20240105
LENGTH = 360
SAMPLES = 40
COUNTRIES = ["Kenya", "Peru", "Vietnam", "Norway", "Ghana"]


def mutate(rng, sequence, count):
    bases = list(sequence)
    for position in rng.sample(range(LENGTH), count):
        bases[position] = rng.choice([b for b in "ACGT" if b != bases[position]])
    return "".join(bases)


def lineages(rng):
    root = "".join(rng.choice("AACCGGTTAT") for _ in range(LENGTH))
    b = mutate(rng, root, 3)
    c = mutate(rng, b, 2)
    d = mutate(rng, root, 4)
    e = mutate(rng, d, 1)
    f = mutate(rng, root, 2)
    f = f[:200] + "---" + f[203:]
    # The root is the most common; the others follow by how far they spread.
    return [(root, 14), (b, 8), (c, 4), (d, 6), (e, 3), (f, 5)]


def mask(rng, sequence):
    bases = list(sequence)
    roll = rng.random()
    if roll < 0.25:  # short or trimmed read: the ends are unknown
        start, end = rng.randint(0, 12), rng.randint(0, 12)
        for i in list(range(start)) + list(range(LENGTH - end, LENGTH)):
            bases[i] = "N"
    elif roll < 0.35:  # a stretch with no coverage
        start = rng.randint(20, LENGTH - 60)
        for i in range(start, start + rng.randint(10, 40)):
            bases[i] = "N"
    elif roll < 0.45:  # one unreadable base
        bases[rng.randrange(LENGTH)] = rng.choice("N?")
    return "".join(bases)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                "example.fasta")
    rng = random.Random(SEED)
    pool = lineages(rng)
    sequences, weights = [s for s, _ in pool], [w for _, w in pool]
    records = []
    for number in range(1, SAMPLES + 1):
        sequence = mask(rng, rng.choices(sequences, weights)[0])
        country = rng.choice(COUNTRIES)
        date = "2024-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28))
        records.append(("sample_%03d|%s|%s" % (number, country, date), sequence))
    stem = os.path.splitext(output)[0]
    for extension, write in ((".fasta", fasta), (".nex", nexus), (".phy", phylip), (".aln", clustal)):
        path = output if extension == ".fasta" else stem + extension
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write("\n".join(write(records)) + "\n")


def blocks():
    return range(0, LENGTH, 60)


def fasta(records):
    lines = []
    for name, sequence in records:
        lines.append(">" + name)
        lines.extend(sequence[i:i + 60] for i in blocks())
    return lines


def nexus(records):
    # The names hold | and -, which NEXUS reads as punctuation unless quoted.
    width = max(len(name) for name, _ in records) + 3
    lines = ["#NEXUS", "[The alignment of example.fasta, written by make_example.py]", "BEGIN DATA;",
             "  DIMENSIONS NTAX=%d NCHAR=%d;" % (len(records), LENGTH),
             "  FORMAT DATATYPE=DNA MISSING=? GAP=- INTERLEAVE;", "MATRIX"]
    for i in blocks():
        if i > 0:
            lines.append("")
        lines.extend(("'%s'" % name).ljust(width) + sequence[i:i + 60] for name, sequence in records)
    return lines + [";", "END;"]


def phylip(records):
    return ["%d %d" % (len(records), LENGTH)] + [name + " " + sequence for name, sequence in records]


def clustal(records):
    width = max(len(name) for name, _ in records) + 4
    lines = ["CLUSTAL W (1.83) multiple sequence alignment", ""]
    for i in blocks():
        lines.append("")
        lines.extend(name.ljust(width) + sequence[i:i + 60] for name, sequence in records)
        columns = zip(*(sequence[i:i + 60] for _, sequence in records))
        lines.append((" " * width + "".join("*" if len(set(c)) == 1 else " " for c in columns)).rstrip())
    return lines


if __name__ == "__main__":
    main()
