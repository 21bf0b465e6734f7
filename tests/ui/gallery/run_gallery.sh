#!/usr/bin/env bash
# Runs the widget gallery on a display and checks its screenshots.
set -euo pipefail
gallery=$1
checker=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
"$(dirname "$0")/../gui/run_on_display.sh" "$gallery" "$out"
"$checker" "$out" 820 540
