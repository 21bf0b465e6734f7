# Sourced by the user-level window checks after `out` is set: an empty output folder, cleanup of
# every started process on exit, `fail` and `wait_for`, and a private Xvfb (started with
# -displayfd, so it never races another run for a display number) as DISPLAY.
rm -rf "$out"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# The program ends with _exit while its threads still run, on purpose: that is no leak.
export TSAN_OPTIONS="${TSAN_OPTIONS:-}:report_thread_leaks=0"

cleanup() {
  local p
  # Only jobs of this shell that still run: a recorded pid that was already waited for may belong
  # to another process by now (pids are reused quickly on a busy machine).
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Runs a command with the data folder, home and runtime folder of the instance `name` under $out.
in_folder() {
  local name=$1
  shift
  QVN_DATA_DIR="$out/$name/data" HOME="$out/$name/home" XDG_RUNTIME_DIR="$out/$name/run" "$@"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls a command for up to 60 s.
wait_for() {
  local i
  for ((i = 0; i < 600; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
wait_for test -s "$out/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$out/display")"
