#!/usr/bin/env bash
# Many loci in one run: N files of generate_fasta's locus shape (50 x 600,
# each from its own seed) converted by one `rozideve-convert --loci` beside N
# runs of `vsearch --derep_fulllength` on the same files, whose gaps are
# written as D (vsearch stops at a `-`; see the README). Every whole process is
# pinned to cores 3 and 4 (taskset); the median of the rounds is shown.
#   bash bench/loci_benchmark.sh [--loci N] [--repeat R] [--stats] [--build DIR]
# --build DIR uses the programs built there instead of building build-bench/.
# --stats also asks each locus for its statistics (--stats), which the
# summary then carries.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="" loci=1000 repeat=3 stats=()
while [ $# -gt 0 ]; do
  case $1 in
    --loci) loci=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --stats) stats=(--stats s); shift ;;
    --build) build=$2; shift 2 ;;
    *) echo "loci_benchmark: unknown argument $1" >&2; exit 2 ;;
  esac
done
if [ -z "$build" ]; then
  build=${ROZIDEVE_BENCH_BUILD:-$root/build-bench}
  bash "$root/bench/prepare.sh"
fi
convert=$build/cli/rozideve-convert
data=${ROZIDEVE_BENCH_DATA:-/work/bench-data}/loci-$loci
mkdir -p "$data/in"
for ((i = 1; i <= loci; i++)); do
  file=$(printf '%s/in/locus%05d.fasta' "$data" "$i")
  [ -s "$file" ] || "$build/bench/generate_fasta" --seed "$i" --count 50 --gap D locus "$file"
done

# Wall seconds, CPU seconds and peak MB of one command, on one line.
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f '%U %S %M' -o "$data/time.txt" taskset -c 3,4 "$@" > /dev/null 2>&1 || true
  end=$(date +%s.%N)
  read -r user system kb < "$data/time.txt"
  awk -v s="$start" -v e="$end" -v u="$user" -v y="$system" -v k="$kb" \
    'BEGIN { printf "%.3f %.3f %.0f\n", e - s, u + y, k / 1024 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

vsearch_all() {
  local file
  for file in "$1"/*.fasta; do
    vsearch --derep_fulllength "$file" --output /dev/null --quiet
  done
}
export -f vsearch_all

: > "$data/rozideve.txt"
: > "$data/vsearch.txt"
for ((round = 1; round <= repeat; round++)); do
  rm -rf "$data/out"
  measure "$convert" --loci "$data/out" "${stats[@]}" "$data/in" >> "$data/rozideve.txt"
  measure bash -c 'vsearch_all "$0"' "$data/in" >> "$data/vsearch.txt"
done
summary=$(tail -n 1 "$data/out/summary.tsv" | cut -f 1-6)
rozideve_wall=$(cut -d' ' -f1 "$data/rozideve.txt" | median)
vsearch_wall=$(cut -d' ' -f1 "$data/vsearch.txt" | median)
printf '%-10s %8s %8s %8s\n' command 'wall s' 'cpu s' 'peak MB'
for name in rozideve vsearch; do
  printf '%-10s %8s %8s %8s\n' "$name" "$(cut -d' ' -f1 "$data/$name.txt" | median)" \
    "$(cut -d' ' -f2 "$data/$name.txt" | median)" "$(cut -d' ' -f3 "$data/$name.txt" | median)"
done
awk -v r="$rozideve_wall" -v v="$vsearch_wall" 'BEGIN { printf "rozideve / vsearch: %.2fx (goal at most 3x)\n", r / v }'
echo "last row of the summary: $summary"
