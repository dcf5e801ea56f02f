#!/usr/bin/env bash
# Installs what is missing, builds the program, and opens the dialog.
# Extra arguments are passed to the dialog program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build
if [ -x build/app/rozideve ]; then
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. Convert from the command line instead:"
    echo "  build/cli/rozideve-convert [--id PREFIX] [--reverse-complement] INPUT.fasta OUTPUT.xls"
    echo "OUTPUT may also end in .xlsx or .tsv; build/cli/rozideve-convert --help lists every option."
    exit 0
  fi
  exec build/app/rozideve "$@"
fi
