"""Reads a NEXUS file of haplotypes as Biopython and PopART would.

Usage: nexus_read.py FILE.nex

Biopython's Bio.Nexus reads the taxa and the matrix. The TAXA block's labels,
which Biopython passes over, and the TRAITS block, which it keeps unread, are
read here by the rules of PopART's parser: each semicolon is the last
character of its line; the trait labels are split at spaces and there are
NTRAITS of them; each matrix row is a taxon label, a space and NTRAITS counts
separated by commas, one row for each taxon.

Prints what the readers got:
    taxon LABEL SEQUENCE        for each row of Biopython's matrix, in order
    traits LABEL LABEL ...      when there is a TRAITS block
    counts LABEL C1,C2,...      for each of its matrix rows
Problems go to standard error, one a line, and the exit code is then 1.
"""
import re
import sys

from Bio.Nexus import Nexus


def block(lines, name):
    """The lines between BEGIN name; and END; or None."""
    begin = "begin %s;" % name
    for i, line in enumerate(lines):
        if line.strip().lower() == begin:
            for j in range(i + 1, len(lines)):
                if lines[j].strip().lower() == "end;":
                    return lines[i + 1:j]
            return lines[i + 1:]
    return None


def read_taxlabels(lines, problems):
    taxa = block(lines, "taxa")
    if taxa is None:
        problems.append("no TAXA block")
        return []
    ntax = re.fullmatch(r"DIMENSIONS NTAX=(\d+);", taxa[0].strip()) if taxa else None
    if not ntax or len(taxa) < 2 or taxa[1].strip() != "TAXLABELS" or taxa[-1].strip() != ";":
        problems.append("TAXA block is not DIMENSIONS, TAXLABELS, one label a line, ;")
        return []
    labels = [line.strip() for line in taxa[2:-1]]
    if int(ntax.group(1)) != len(labels):
        problems.append("NTAX=%s for %d labels" % (ntax.group(1), len(labels)))
    return labels


def read_traits(lines, taxa, problems):
    traits = block(lines, "traits")
    if traits is None:
        return None, []
    if len(traits) < 5:
        problems.append("TRAITS block too short")
        return None, []
    ntraits = re.fullmatch(r"Dimensions NTRAITS=(\d+);", traits[0])
    if not ntraits:
        problems.append("TRAITS: no Dimensions NTRAITS=k; line")
        return None, []
    count = int(ntraits.group(1))
    if traits[1] != "Format labels=yes missing=? separator=Comma;":
        problems.append("TRAITS: Format line %r" % traits[1])
    if not traits[2].startswith("TraitLabels ") or not traits[2].endswith(";"):
        problems.append("TRAITS: TraitLabels line %r" % traits[2])
        return None, []
    labels = traits[2][len("TraitLabels "):-1].split(" ")
    if len(labels) != count or "" in labels:
        problems.append("TRAITS: NTRAITS=%d for trait labels %r" % (count, labels))
    if len(set(labels)) != len(labels):
        problems.append("TRAITS: trait labels repeat: %r" % labels)
    if traits[3] != "Matrix" or traits[-1] != ";":
        problems.append("TRAITS: no Matrix ... ; around the rows")
        return labels, []
    rows = []
    for line in traits[4:-1]:
        fields = line.split()
        if len(fields) != 2 or line != fields[0] + " " + fields[1]:
            problems.append("TRAITS row is not LABEL COUNTS: %r" % line)
            continue
        label, counts = fields
        values = counts.split(",")
        if len(values) != count or not all(v.isdigit() for v in values):
            problems.append("TRAITS row %r: %d counts for NTRAITS=%d" % (label, len(values), count))
        if label not in taxa:
            problems.append("TRAITS row label %r is not a taxon" % label)
        rows.append((label, counts))
    named = [label for label, _ in rows]
    if sorted(named) != sorted(taxa):
        problems.append("TRAITS rows %r are not one for each taxon %r" % (named, taxa))
    return labels, rows


def main(path):
    problems = []
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("ascii")
    except UnicodeDecodeError as error:
        problems.append("not ASCII: %s" % error)
        text = raw.decode("latin-1")
    lines = text.split("\n")
    if lines[0] != "#NEXUS":
        problems.append("first line %r" % lines[0])
    for number, line in enumerate(lines, 1):
        if ";" in line and (line.count(";") > 1 or not line.endswith(";")):
            problems.append("line %d: a semicolon is not the last character: %r" % (number, line))

    nexus = Nexus.Nexus(text)
    labels = read_taxlabels(lines, problems)
    if labels != nexus.taxlabels:
        problems.append("TAXLABELS %r, matrix rows %r" % (labels, nexus.taxlabels))
    for label in nexus.taxlabels:
        sequence = str(nexus.matrix[label])
        if len(sequence) != nexus.nchar:
            problems.append("taxon %s: %d characters, NCHAR=%d" % (label, len(sequence), nexus.nchar))
        print("taxon %s %s" % (label, sequence))

    traits, rows = read_traits(lines, nexus.taxlabels, problems)
    if traits is not None:
        print("traits " + " ".join(traits))
    for label, counts in rows:
        print("counts %s %s" % (label, counts))

    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
