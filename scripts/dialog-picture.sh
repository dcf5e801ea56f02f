#!/usr/bin/env bash
# Saves pictures of the converter dialog for a person to look at, at 100 % and
# at 200 % scale, without a display (Qt's offscreen platform unless
# QT_QPA_PLATFORM says otherwise): FOLDER/rozideve-dialog.png and
# FOLDER/rozideve-dialog@2x.png, and the same of the panel open at its two
# tabs of settings (rozideve-panel-files, rozideve-panel-grouping). FOLDER is
# the first argument, or build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:-$root/build}")
cd "$root"
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j "$(nproc)" --target rozideve_dialog_picture
mkdir -p "$folder"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/app/rozideve_dialog_picture "$folder/rozideve-dialog.png"
QT_SCALE_FACTOR=2 build/app/rozideve_dialog_picture "$folder/rozideve-dialog@2x.png"
for tab in files grouping; do
  mode=$tab
  [ "$tab" = files ] && mode=panel
  build/app/rozideve_dialog_picture "$folder/rozideve-panel-$tab.png" "$mode"
  QT_SCALE_FACTOR=2 build/app/rozideve_dialog_picture "$folder/rozideve-panel-$tab@2x.png" "$mode"
done
