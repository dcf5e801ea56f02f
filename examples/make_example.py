#!/usr/bin/env python3
"""Makes example.fasta: a small made-up alignment to try rozideve-convert on.

Usage: make_example.py [OUTPUT]   (default: example.fasta next to this script)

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
    lines = []
    for number in range(1, SAMPLES + 1):
        sequence = mask(rng, rng.choices(sequences, weights)[0])
        country = rng.choice(COUNTRIES)
        date = "2024-%02d-%02d" % (rng.randint(1, 12), rng.randint(1, 28))
        lines.append(">sample_%03d|%s|%s" % (number, country, date))
        lines.extend(sequence[i:i + 60] for i in range(0, LENGTH, 60))
    with open(output, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
