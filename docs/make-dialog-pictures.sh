#!/usr/bin/env bash
# Remakes docs/dialog-panel.png and docs/dialog-results.png, the pictures of
# the dialog in the README: the panel open at its further files, and the
# results after converting the example with the populations of its names'
# second field, the statistics and the network. Each is a screenshot of the
# window with its frame, on a virtual X display with a window manager: needs
# Xvfb and openbox, which the build and the tests do not: the script installs
# them (docs/debian-packages.txt). The first
# argument is the picture program (app/picture/dialog_picture.cpp).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh docs/debian-packages.txt
picture=$(realpath "${1:-build/app/rozideve_dialog_picture}")
docs=$(pwd)/docs
work=$(mktemp -d)
server=""
manager=""
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2> /dev/null || true
  [ -n "$server" ] && kill "$server" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox > "$work/openbox.log" 2>&1 &
manager=$!
sleep 1

export QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
cp examples/example.fasta "$work/example.fasta"
# Relative paths, so that the fields and the summary show the names alone.
(cd "$work" && "$picture" "$docs/dialog-panel.png" panel)
(cd "$work" && "$picture" "$docs/dialog-results.png" results example.fasta 2> /dev/null)
ls -l docs/dialog-panel.png docs/dialog-results.png
