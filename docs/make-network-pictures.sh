#!/usr/bin/env bash
# Remakes docs/network-example.png and docs/network-mito.png, the haplotype
# network figures of the README: the example (40 records, about fifteen
# haplotypes, populations from the names' second field) and a generated
# mitochondrial sample of a few hundred haplotypes, each drawn by
# rozideve-convert's --network. The larger one is shrunk to at most 1400
# pixels with imagemagick, which the build and the tests do not need.
set -euo pipefail
cd "$(dirname "$0")/.."
converter=${1:-build/cli/rozideve-convert}
generator=${2:-build/bench/generate_fasta}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$converter" --id H --population-field 2 --network "$work/example.png" examples/example.fasta "$work/example.xls" \
  2> /dev/null
convert "$work/example.png" -strip docs/network-example.png

# --count keeps the first records of the shape: about 360 haplotypes.
"$generator" --count 700 mito "$work/mito.fasta"
"$converter" --id H --population-field 2 --network "$work/mito.png" "$work/mito.fasta" "$work/mito.xls" 2> /dev/null
convert "$work/mito.png" -resize '1400x1400>' -strip docs/network-mito.png
ls -l docs/network-example.png docs/network-mito.png
