#!/usr/bin/env bash
# Runs a command on a private Xvfb whose display number the server picks itself (-displayfd),
# with Mesa's software renderer drawing on the calling thread.
set -euo pipefail
export LIBGL_ALWAYS_SOFTWARE=1
export LP_NUM_THREADS=0
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# The program ends with _exit while its threads still run, on purpose: that is no leak.
export TSAN_OPTIONS="${TSAN_OPTIONS:-}:report_thread_leaks=0"
fifo_dir=$(mktemp -d)
# Only a server still running: once it has ended its pid may belong to another test's process.
trap 'for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done; rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x900x24 -nolisten tcp 3>"$fifo_dir/display" 2>/dev/null &
xvfb_pid=$!
read -r display <"$fifo_dir/display"
DISPLAY=":$display" "$@"
