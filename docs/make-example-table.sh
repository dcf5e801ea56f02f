#!/usr/bin/env bash
# Remakes docs/example-table.png, the picture of the example's table in the
# README: the workbook printed by LibreOffice Calc, its two pages side by side.
# Needs LibreOffice (libreoffice-calc-nogui), poppler-utils and imagemagick,
# which the build and the tests do not: the script installs them
# (docs/debian-packages.txt).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh docs/debian-packages.txt
converter=${1:-build/cli/rozideve-convert}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$converter" --id H examples/example.fasta "$work/example.xls" 2> /dev/null
HOME=$work soffice --headless --norestore --convert-to pdf --outdir "$work" "$work/example.xls" > /dev/null 2>&1
pdftoppm -png -r 150 "$work/example.pdf" "$work/page"
convert "$work/page-1.png" -crop 990x215+106+120 +repage "$work/p1.png"
convert "$work/page-2.png" -crop 130x215+103+120 +repage "$work/p2.png"
convert "$work/p1.png" "$work/p2.png" +append -bordercolor white -border 12 +repage -strip docs/example-table.png
