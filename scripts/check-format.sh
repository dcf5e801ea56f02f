#!/usr/bin/env bash
# Checks that C++ sources follow .clang-format: the files given, or else every
# tracked .cpp and .h file. Names each file that clang-format would change and
# fails if there is one; `clang-format -i FILE` fixes a file.
set -euo pipefail
if ! command -v clang-format > /dev/null; then
  echo "check-format: clang-format is not installed (bash scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ $# -eq 0 ]; then
  cd "$(dirname "$0")/.."
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
  if [ ${#files[@]} -eq 0 ]; then
    echo "check-format: git lists no C++ sources here" >&2
    exit 2
  fi
else
  files=("$@")
fi

# One clang-format for all files: it reports every place in every file as
# "FILE:LINE:COLUMN: error: code should be clang-formatted".
status=0
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) || status=$?
mapfile -t unformatted < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | awk '!seen[$0]++')

if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (${#unformatted[@]} of ${#files[@]} files):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  # Not a formatting difference: a missing file, a broken .clang-format.
  printf '%s\n' "$report" >&2
  exit 2
fi
echo "Formatting: all ${#files[@]} files follow .clang-format"
