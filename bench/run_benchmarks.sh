#!/usr/bin/env bash
# The conversion benchmark: builds Release, generates the FASTA shapes into
# $ROZIDEVE_BENCH_DATA (default /work/bench-data, reused when present) and times
# rozideve-convert beside vsearch and cat. Options: see --help, e.g.
#   bash bench/run_benchmarks.sh --shapes mito,viral --repeat 5
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ROZIDEVE_BENCH_BUILD:-$root/build-bench}
bash "$root/bench/prepare.sh"
exec /usr/bin/python3 "$root/bench/run_benchmarks.py" --build "$build" "$@"
