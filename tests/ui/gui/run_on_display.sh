#!/usr/bin/env bash
# Runs a command that opens windows: on the current display, or on a private Xvfb when none is
# set, with Mesa's software renderer drawing on the calling thread (no driver threads for the
# thread checker to trip over, and less load on a shared machine).
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=0
# The GL driver is unloaded at exit with a few allocations of its own still live, reported
# without a module to suppress them by; our own leaks are covered by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
fi
exec "$@"
