#!/usr/bin/env python3
"""Checks manual pages as man renders them.

    check_man_page.py --version VERSION PAGE...

For each PAGE (a page as configured or installed, not the source with its
@-placeholders): man renders it without a warning; no control line is one
this check does not know (a text line that begins with . or ' is read as a
request, and its text is lost); the text of every paragraph, its font escapes
removed, is in the rendered page; the footer reads "Rozideve VERSION"; and
nothing in the page or its rendering is still an @NAME@ placeholder.
"""

import argparse
import os
import re
import subprocess
import sys

# The man macros and requests the pages may use: those that end the text
# before them, and those that set their arguments in a font. Any other
# control line is a mistake.
BREAKS = {"TH", "SH", "SS", "PP", "P", "LP", "TP", "IP", "RS", "RE", "br", "sp", "nf", "fi"}
# SH and SS set their arguments as a line of their own, the others within the
# text; the alternating ones join their arguments without spaces.
SPACED = {"SH", "SS", "B", "I", "SM", "SB"}
ALTERNATING = {"BR", "RB", "BI", "IB", "IR", "RI"}

SPECIAL = {"lq": '"', "rq": '"', "dq": '"', "aq": "'", "oq": "'", "cq": "'",
           "hy": "-", "mi": "-", "en": "-", "em": "-", "bu": "*", "co": "(C)"}
# What man may print for ASCII characters, by groff version and local setup.
RENDERED = str.maketrans({"\u201c": '"', "\u201d": '"', "\u2018": "'", "\u2019": "'",
                          "\u2010": "-", "\u2011": "-", "\u2212": "-", "\u2013": "-",
                          "\u2014": "-", "\u2022": "*", "\u00a9": "(C)", "\u00a0": " "})

PLACEHOLDER = re.compile(r"@[A-Za-z_][A-Za-z0-9_]*@")


class PageError(Exception):
    pass


def plain_text(text, where):
    """The text roff prints for one line: escapes resolved, fonts dropped."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = text[i + 1:i + 2]
        if e == '"':
            break
        if e == "f":
            if text[i + 2:i + 3] == "(":
                i += 5
            elif text[i + 2:i + 3] == "[":
                i = text.index("]", i) + 1
            else:
                i += 3
            continue
        if e in ("(", "["):
            name = text[i + 2:i + 4] if e == "(" else text[i + 2:text.find("]", i)]
            if name not in SPECIAL:
                raise PageError(f"{where}: the check does not know the character \\{e}{name}")
            out.append(SPECIAL[name])
            i += 4 if e == "(" else len(name) + 3
            continue
        simple = {"-": "-", "e": "\\", "\\": "\\", "&": "", "|": "", "^": "", "%": "", " ": " ", "~": " ",
                  ".": ".", "'": "'"}
        if e not in simple:
            raise PageError(f"{where}: the check does not know the escape \\{e}")
        out.append(simple[e])
        i += 2
    return "".join(out)


def arguments(text):
    """A macro's arguments: words, or double-quoted strings ("" is a quote)."""
    words = []
    i = 0
    while i < len(text):
        if text[i] == " ":
            i += 1
        elif text[i] == '"':
            j = i + 1
            word = []
            while j < len(text):
                if text.startswith('""', j):
                    word.append('"')
                    j += 2
                elif text[j] == '"':
                    break
                else:
                    word.append(text[j])
                    j += 1
            words.append("".join(word))
            i = j + 1
        else:
            j = text.find(" ", i)
            j = len(text) if j < 0 else j
            words.append(text[i:j])
            i = j
    return words


def paragraphs(lines, name):
    """The page's runs of filled text (a line each in no-fill mode), the .TH arguments, and the
    control lines that are no macro of a manual page."""
    runs, run, title, problems = [], [], [], []
    fill = True

    def end():
        if run:
            runs.append(" ".join(run))
            run.clear()

    for number, line in enumerate(lines, 1):
        where = f"{name}:{number}"
        if line[:1] in (".", "'"):
            words = line[1:].lstrip().split(None, 1)
            if not words or words[0].startswith('\\"'):
                continue
            macro, rest = words[0], words[1] if len(words) > 1 else ""
            if macro not in BREAKS | SPACED | ALTERNATING:
                # Meant as text, most likely: it is expected in the rendering too.
                problems.append(f"{where} begins with {line[0]!r} and is read as the request {macro!r}: "
                                f"{line!r} (reflow it, or begin it with \\&)")
                run.append(plain_text(line, where))
                continue
            args = [plain_text(a, where) for a in arguments(rest)]
            if macro == "TH":
                title = args
            if macro in BREAKS:
                end()
            if macro in ("nf", "fi"):
                fill = macro == "fi"
            if macro in SPACED and args:
                run.append(" ".join(args))
            elif macro in ALTERNATING and args:
                run.append("".join(args))
            if macro in ("SH", "SS"):
                end()
            continue
        if not line.strip() or line[:1] == " ":
            end()
        text = plain_text(line, where)
        if text.strip():
            run.append(text)
        if not fill:
            end()
    end()
    return runs, title, problems


def normalised(text):
    text = text.translate(RENDERED)
    # A line may break after a hyphen, and man pads lines to the margin.
    text = re.sub(r"-\s+", "-", text)
    return re.sub(r"\s+", " ", text).strip()


def render(page):
    environment = dict(os.environ, MANWIDTH="1000", LC_ALL="C.UTF-8")
    environment.pop("MAN_KEEP_FORMATTING", None)
    result = subprocess.run(["man", "--warnings=all,mac", "-l", page], capture_output=True, text=True,
                            env=environment, check=False)
    problems = []
    if result.returncode != 0 or result.stderr:
        problems.append(f"{os.path.basename(page)}: man -l warns (exit status {result.returncode}):\n"
                        + result.stderr.rstrip())
    return result.stdout, problems


def check(page, version):
    with open(page, encoding="utf-8") as f:
        source = f.read()
    name = os.path.basename(page)
    runs, title, problems = paragraphs(source.splitlines(), name)
    problems += [f"{name}: still holds the placeholder {m}" for m in sorted(set(PLACEHOLDER.findall(source)))]
    rendered, warnings = render(page)
    problems += warnings
    problems += [f"{name}: the rendered page shows the placeholder {m}"
                 for m in sorted(set(PLACEHOLDER.findall(rendered)))]
    footer = f"Rozideve {version}"
    if len(title) < 4 or title[3] != footer:
        problems.append(f"{name}: .TH names {title[3:4]} as its source, not {footer!r}")
    last = [line for line in rendered.splitlines() if line.strip()][-1:]
    if not last or not last[0].startswith(footer + " "):
        problems.append(f"{name}: the rendered footer is {normalised(' '.join(last))!r}, not {footer!r}")

    text = normalised(rendered)
    for run in runs:
        expected = normalised(run)
        if expected in text:
            continue
        sentences = re.split(r"(?<=[.:;])\s", expected)
        lost = [s for s in sentences if s not in text]
        problems.append(f"{name}: not in the rendered page: {lost[0] if lost else expected!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--version", required=True, help="the version the footer shows")
    parser.add_argument("pages", nargs="+")
    options = parser.parse_args()
    problems = []
    for page in options.pages:
        try:
            problems += check(page, options.version)
        except PageError as error:
            problems.append(str(error))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
