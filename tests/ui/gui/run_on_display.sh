#!/usr/bin/env bash
# Runs a command that opens windows: on the current display (make test gives each run a private
# Xvfb), or on a private Xvfb of its own when none is set, with Mesa's software renderer drawing
# on the calling thread (no driver threads for the thread checker to trip over, and less load on
# a shared machine). A window test without a display fails; it never skips.
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=0
# The GL driver is unloaded at exit with a few allocations of its own still live, reported
# without a module to suppress them by; our own leaks are covered by the headless tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
if [ -z "${DISPLAY:-}" ]; then
  exec "$(dirname "$0")/../../../scripts/with-xvfb" "$@"
fi
exec "$@"
