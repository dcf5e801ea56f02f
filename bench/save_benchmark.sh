#!/usr/bin/env bash
# The save benchmark: times the save alone of one table of 10,000 rows x 256
# columns by our writer, Python's xlwt and Perl's Spreadsheet::WriteExcel,
# side by side. Options: see --help, e.g.
#   bash bench/save_benchmark.sh --repeat 7
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ROZIDEVE_BENCH_BUILD:-$root/build-bench}
bash "$root/bench/prepare.sh"
exec /usr/bin/python3 "$root/bench/save_benchmark.py" --build "$build" "$@"
