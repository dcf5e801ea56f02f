#!/usr/bin/env bash
# Installs what is missing, checks the formatting of the C++ sources, then
# builds and runs every test twice: a Debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer made with clang (build-test/), and the optimised
# Release build made with g++ (build-test-release/), whose compiler warnings and
# code differ; then makes the Debian package of the Release build and runs it
# unpacked. Every step runs even if an earlier one fails; the script fails if
# any step does. Clang compiles the unoptimised, instrumented code much faster
# than g++ and brings warnings of its own, while g++ still compiles every
# source, optimised, for the Release tests and the package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
bash scripts/check-format.sh || failed+=("format check")

# Builds DIR with the given cache settings and runs its tests.
run_suite() {
  local dir=$1
  shift
  echo "== Tests of $dir ($*)"
  cmake -S . -B "$dir" -G Ninja -DROZIDEVE_BUILD_TESTS=ON "$@" > /dev/null &&
    cmake --build "$dir" -j "$(nproc)" &&
    (cd "$dir" && ctest --output-on-failure -j "$(nproc)")
}

# Both link with lld, which links the suites' many executables in a fraction
# of the time of the default linker. The benchmark programs are compiled by the
# Release build alone: they are not part of the tests, only kept compiling.
run_suite build-test -DCMAKE_BUILD_TYPE=Debug -DROZIDEVE_SANITIZE=ON -DROZIDEVE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld || failed+=("Debug tests under sanitizers")
run_suite build-test-release -DCMAKE_BUILD_TYPE=Release -DROZIDEVE_SANITIZE=OFF \
  -DCMAKE_CXX_COMPILER=g++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld || failed+=("Release tests")
echo "== Debian package of build-test-release"
bash scripts/check-package.sh build-test-release || failed+=("Debian package")

if [ ${#failed[@]} -gt 0 ]; then
  printf 'Failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
