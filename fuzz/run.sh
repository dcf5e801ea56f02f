#!/usr/bin/env bash
# Fuzzes with libFuzzer: installs clang and its runtime, builds the fuzz
# targets of fuzz/ in build-fuzz/ (clang, ASan+UBSan), and runs each target
# for SECONDS (default 1800) on one core at the lowest priority, one after
# the other. Inputs that add coverage are merged into the saved corpus
# fuzz/corpus/<target>/ (kept small with -merge=1); an input that crashes,
# leaks or hangs is saved there as finding-<kind>-<hash> and the script
# stops with its name. Replaying the corpora is part of scripts/test.sh.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]     targets: conversion record_parse model_calls outputs network
#                                               alignment_formats
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-1800}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(conversion record_parse model_calls outputs network alignment_formats)
build=${ROZIDEVE_FUZZ_BUILD:-build-fuzz}

bash scripts/install-deps.sh scripts/debian-packages.txt fuzz/debian-packages.txt
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROZIDEVE_FUZZ=ON -DROZIDEVE_SANITIZE=ON -DROZIDEVE_BUILD_TESTS=OFF \
  -DROZIDEVE_BUILD_APP=OFF -DROZIDEVE_BUILD_BENCH=OFF > /dev/null
for target in "${targets[@]}"; do
  cmake --build "$build" --target "${target}_fuzzer"
done

max_len() {
  case "$1" in
    record_parse) echo 20000 ;;  # room for a record with CONTINUEs
    conversion|outputs) echo 8192 ;;
    network) echo 96 ;;  # 2 bytes of choices, 9 rows of 10 positions
    *) echo 4096 ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in "${targets[@]}"; do
  corpus=$(realpath -m "fuzz/corpus/$target")
  work=$(realpath -m "$build/fuzz-work/$target")
  rm -rf "$work" && mkdir -p "$work/new" "$corpus"
  fuzzer=$(realpath "$build/fuzz/${target}_fuzzer")
  echo "== $target: ${seconds}s; log in $work/fuzz-0.log"
  status=0
  # New inputs go to $work/new; the saved corpus is read, not written.
  (cd "$work" && nice -n 19 "$fuzzer" -max_total_time="$seconds" -jobs=1 -workers=1 \
      -max_len="$(max_len "$target")" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$corpus/finding-" new "$corpus") || status=$?
  tail -n 12 "$work/fuzz-0.log" || true
  if [ "$status" -ne 0 ]; then
    echo "$target found a fault; its input is in $corpus/finding-*" >&2
    exit "$status"
  fi
  nice -n 19 "$fuzzer" -merge=1 -max_len="$(max_len "$target")" -timeout=30 "$corpus" "$work/new" \
    > "$work/merge.log" 2>&1
  echo "$target: $(ls "$corpus" | wc -l) corpus inputs"
done
