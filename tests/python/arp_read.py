"""Reads an Arlequin project of DNA haplotypes (.arp) and prints what it holds.

Usage: arp_read.py FILE.arp

Reads the layout Arlequin takes: comment lines starting with #, a [Profile]
section of Key=value lines, then [Data] with a [[HaplotypeDefinition]] (a
haplotype list of LABEL SEQUENCE lines within HaplList={ }) and [[Samples]],
each sample a SampleName, a SampleSize and SampleData={ } of LABEL COUNT
lines. Checks NbSamples against the samples, each SampleSize against the sum
of its counts, every label of a sample against the list, quoted values for a
single pair of quotes, and the sequences for Arlequin's DNA alphabet and one
length.

Prints
    title TEXT
    hap LABEL SEQUENCE          in the list's order
    sample NAME SIZE            NAME without its quotes
    count LABEL N               for each line of that sample
Problems go to standard error, one a line, and the exit code is then 1.
"""
import re
import sys

ALPHABET = set("ACGT-?")
PROFILE = {"DataType": "DNA", "GenotypicData": "0", "LocusSeparator": "NONE", "MissingData": "'?'"}


def unquote(value, problems, what):
    if len(value) < 2 or value[0] != '"' or value[-1] != '"' or '"' in value[1:-1]:
        problems.append("%s is not one quoted text: %r" % (what, value))
        return value
    return value[1:-1]


def braces(lines, i, key, problems):
    """The lines of KEY={ ... } starting at lines[i]; and the index after it."""
    if lines[i] != key + "={":
        problems.append("expected %s={, found %r" % (key, lines[i]))
        return [], i + 1
    body = []
    i += 1
    while i < len(lines) and lines[i] != "}":
        body.append(lines[i])
        i += 1
    if i == len(lines):
        problems.append("%s={ not closed" % key)
    return body, i + 1


def key_value(line, key, problems):
    match = re.fullmatch(r"(\w+)=(.*)", line)
    if not match or match.group(1) != key:
        problems.append("expected %s=..., found %r" % (key, line))
        return ""
    return match.group(2)


def main(path):
    problems = []
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")
    lines = [line.strip() for line in text.split("\n")]
    lines = [line for line in lines if line and not line.startswith("#")]

    i = 0
    if lines[i] != "[Profile]":
        problems.append("first section %r" % lines[i])
    i += 1
    profile = {}
    while i < len(lines) and not lines[i].startswith("["):
        key, _, value = lines[i].partition("=")
        profile[key] = value
        i += 1
    for key, want in PROFILE.items():
        if profile.get(key) != want:
            problems.append("profile %s=%r, expected %r" % (key, profile.get(key), want))
    print("title " + unquote(profile.get("Title", ""), problems, "Title"))

    if lines[i:i + 2] != ["[Data]", "[[HaplotypeDefinition]]"]:
        problems.append("no [Data] [[HaplotypeDefinition]]: %r" % lines[i:i + 2])
    i += 2
    unquote(key_value(lines[i], "HaplListName", problems), problems, "HaplListName")
    haplotypes, i = braces(lines, i + 1, "HaplList", problems)
    known = {}
    for line in haplotypes:
        fields = line.split()
        if len(fields) != 2:
            problems.append("haplotype line %r" % line)
            continue
        label, sequence = fields
        if label in known:
            problems.append("haplotype %s listed twice" % label)
        if not set(sequence) <= ALPHABET:
            problems.append("haplotype %s has codes outside A, C, G, T, -, ?" % label)
        known[label] = sequence
        print("hap %s %s" % (label, sequence))
    if len({len(s) for s in known.values()}) > 1:
        problems.append("sequences of several lengths")

    if lines[i] != "[[Samples]]":
        problems.append("no [[Samples]]: %r" % lines[i])
    i += 1
    samples = 0
    while i < len(lines):
        name = unquote(key_value(lines[i], "SampleName", problems), problems, "SampleName")
        size = key_value(lines[i + 1], "SampleSize", problems)
        data, i = braces(lines, i + 2, "SampleData", problems)
        samples += 1
        print("sample %s %s" % (name, size))
        total = 0
        for line in data:
            fields = line.split()
            if len(fields) != 2 or not fields[1].isdigit() or int(fields[1]) == 0:
                problems.append("sample %s: line %r is not LABEL COUNT" % (name, line))
                continue
            if fields[0] not in known:
                problems.append("sample %s: %s is not in the haplotype list" % (name, fields[0]))
            total += int(fields[1])
            print("count %s %s" % (fields[0], fields[1]))
        if size != str(total):
            problems.append("sample %s: SampleSize=%s, counts add up to %d" % (name, size, total))
    if profile.get("NbSamples") != str(samples):
        problems.append("NbSamples=%s for %d samples" % (profile.get("NbSamples"), samples))

    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    sys.exit(main(sys.argv[1]))
