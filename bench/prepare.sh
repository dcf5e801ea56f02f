#!/usr/bin/env bash
# Installs what the benchmark needs and builds its programs in Release.
# The build folder is $ROZIDEVE_BENCH_BUILD (default build-bench/ at the top).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ROZIDEVE_BENCH_BUILD:-$root/build-bench}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/install-deps.sh" "$root/bench/debian-packages.txt"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROZIDEVE_BUILD_APP=OFF \
  -DROZIDEVE_BUILD_TESTS=OFF -DROZIDEVE_SANITIZE=OFF -DROZIDEVE_BUILD_BENCH=ON > /dev/null
cmake --build "$build" --target rozideve-convert generate_fasta save_table_rozideve save_table_xlsx
