#!/usr/bin/env bash
# Remakes docs/example-xlsx.png, the picture of the example's .xlsx table in
# the README: its "Haplotypes" sheet printed by LibreOffice Calc, the page of
# the positions beside the page of the samples, which repeats the label
# columns. Needs LibreOffice
# (libreoffice-calc-nogui), poppler-utils and imagemagick, which the build and
# the tests do not: the script installs them (docs/debian-packages.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh docs/debian-packages.txt
converter=${1:-build/cli/rozideve-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$converter" --id H examples/example.fasta "$work/example.xlsx" > /dev/null 2>&1
HOME=$work soffice --headless --norestore --convert-to pdf --outdir "$work" "$work/example.xlsx" > /dev/null 2>&1
pdftoppm -png -r 110 -f 1 -l 2 "$work/example.pdf" "$work/page"
convert "$work/page-01.png" -crop 720x190+72+78 +repage "$work/p1.png"
convert "$work/page-02.png" -crop 700x190+72+78 +repage "$work/p2.png"
convert "$work/p1.png" "$work/p2.png" +append -bordercolor white -border 12 +repage -strip docs/example-xlsx.png
