#!/usr/bin/env bash
# Runs a gallery on a display and checks its screenshots: run_gallery.sh <gallery> <checker> <folder>
# [<width> <height> [<largest zoom> [<prefix>...]]] (the widget gallery's page by default).
set -euo pipefail
gallery=$1
checker=$2
out=$3
shift 3
if [ $# -eq 0 ]; then
  set -- 820 540
fi
rm -rf "$out"
mkdir -p "$out"
"$(dirname "$0")/../gui/run_on_display.sh" "$gallery" "$out"
"$checker" "$out" "$@"
