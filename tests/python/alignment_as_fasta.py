"""Writes an alignment as FASTA, read by Biopython: an independent reading
of NEXUS and PHYLIP to compare Rozideve's with.

Usage: alignment_as_fasta.py FORMAT INPUT OUTPUT

FORMAT is one of Biopython's AlignIO formats (nexus, phylip-relaxed,
clustal). Each record becomes a line ">NAME" and a line of its sequence, as
Biopython has them; NEXUS names have their underscores turned into blanks,
as the NEXUS standard reads them (Biopython keeps them). Problems go to
standard error, and the exit code is then 1.
"""
import sys

from Bio import AlignIO


def main(form, source, target):
    try:
        alignment = AlignIO.read(source, form)
    except Exception as error:  # any refusal of Biopython's
        print("%s: %s" % (source, error), file=sys.stderr)
        return 1
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        for record in alignment:
            name = record.id.replace("_", " ") if form == "nexus" else record.id
            out.write(">%s\n%s\n" % (name, record.seq))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
