#!/usr/bin/env bash
# Runs the widget gallery on a display (a private Xvfb when none is set) and checks its screenshots.
set -euo pipefail
gallery=$1
checker=$2
out=$3
rm -rf "$out"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1
# The software renderer draws on the calling thread: no driver threads to race with (the thread
# checker cannot see into the driver) and less load on a shared machine.
export LP_NUM_THREADS=0
# The software GL driver is unloaded at exit with a few allocations of its own still live, which
# the leak checker reports without a module to suppress by; our code's leaks are covered by the
# headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1920x1200x24" "$gallery" "$out"
else
  "$gallery" "$out"
fi
"$checker" "$out" 820 540
