#!/usr/bin/env bash
# Remakes docs/network-small.png and docs/network-mito.png, the haplotype
# network figures of the README, drawn by rozideve-convert's --network from
# the generated mitochondrial shape of bench/generate_fasta: its first 18
# records (16 haplotypes) and its first 850 (364 haplotypes), populations
# from the names' second field. The larger picture is shrunk to at most 1400
# pixels with imagemagick, which the build and the tests do not need.
set -euo pipefail
cd "$(dirname "$0")/.."
converter=${1:-build/cli/rozideve-convert}
generator=${2:-build/bench/generate_fasta}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for picture in small:18 mito:850; do
  name=${picture%%:*}
  "$generator" --count "${picture##*:}" mito "$work/$name.fasta"
  "$converter" --id H --population-field 2 --network "$work/$name.png" "$work/$name.fasta" "$work/$name.xls" \
    2> /dev/null
  convert "$work/$name.png" -resize '1400x1400>' -strip "docs/network-$name.png"
done
ls -l docs/network-small.png docs/network-mito.png
