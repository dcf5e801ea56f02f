#!/usr/bin/env bash
# Remakes docs/network-small.png and docs/network-mito.png, the haplotype
# network figures of the README, drawn by rozideve-convert's --network: the
# woodmouse alignment of the tests (15 records, no populations), and the
# generated mitochondrial shape of bench/generate_fasta (850 records),
# populations from the names' second field. The larger picture is shrunk to
# at most 1400 pixels with imagemagick, which the build and the tests do not
# need.
set -euo pipefail
cd "$(dirname "$0")/.."
converter=${1:-build/cli/rozideve-convert}
generator=${2:-build/bench/generate_fasta}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp tests/data/woodmouse.fasta "$work/small.fasta"
"$generator" --count 850 mito "$work/mito.fasta"
"$converter" --id H --network "$work/small.png" "$work/small.fasta" "$work/small.xls" 2> /dev/null
"$converter" --id H --population-field 2 --network "$work/mito.png" "$work/mito.fasta" "$work/mito.xls" \
  2> /dev/null
for name in small mito; do
  convert "$work/$name.png" -resize '1400x1400>' -strip "docs/network-$name.png"
done
ls -l docs/network-small.png docs/network-mito.png
