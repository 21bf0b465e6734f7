#!/usr/bin/env bash
# Runs the program as a user would, on a private Xvfb started with -displayfd, and checks what a
# user sees: the hidden start, IPC "show", closing with and without running downloads, the quit
# confirmation, IPC "quit". Saves screenshots of a seeded data folder to <out>/*.png.
set -euo pipefail
program=$1
xtool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
seed=$here/seed.py
source "$here/private_display.sh"

# Sets $port to the slow file server's port.
start_slow_server() {
  python3 "$seed" serve "$out/server.port" >/dev/null 2>&1 &
  wait_for test -s "$out/server.port" || fail "the file server did not start"
  port=$(cat "$out/server.port")
}

# start <name> [arguments...]: the program on its own data folder; sets $program_pid.
start() {
  local name=$1
  shift
  mkdir -p "$out/$name/data" "$out/$name/home" "$out/$name/run"
  chmod 700 "$out/$name/run"
  in_folder "$name" "$program" "$@" 2>"$out/$name/stderr.txt" &
  program_pid=$!
  wait_for test -s "$out/$name/data/ipc.port" || fail "$name: no ipc.port"
}


mapped() { xwininfo -name Quorvane 2>/dev/null | grep -q "Map State: IsViewable"; }
unmapped() { xwininfo -name Quorvane 2>/dev/null | grep -q "Map State: IsUnMapped"; }
running() { kill -0 "$1" 2>/dev/null; }
ended() { ! running "$1"; }

# Waits for the program to end and checks its exit code and the orderly end.
expect_end() {
  local name=$1 pid=$2
  wait_for ended "$pid" || fail "$name: the program did not end"
  local rc=0
  wait "$pid" || rc=$?
  [ "$rc" -eq 0 ] || fail "$name: exit code $rc"
  [ -f "$out/$name/data/state.json" ] || fail "$name: state.json missing"
  [ ! -e "$out/$name/data/ipc.port" ] || fail "$name: ipc.port left behind"
}

click_at() {
  local window
  window=$(xdotool search --name '^Quorvane$' | head -n 1)
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

echo "1. --background maps no window; a second start shows it; IPC quit ends it"
start background --background
wait_for unmapped || fail "background: the window is mapped or missing"
sleep 1
unmapped || fail "background: the window appeared by itself"
in_folder background "$program" || fail "background: the second start failed"
wait_for mapped || fail "background: show did not map the window"
in_folder background python3 "$seed" ipc "$out/background/data" quit >/dev/null
expect_end background "$program_pid"

echo "2. Closing the window with nothing downloading ends the program with 0"
start idle
wait_for mapped || fail "idle: no window"
"$xtool" close Quorvane
expect_end idle "$program_pid"

echo "3. A seeded list: screenshots, then closing while downloading asks and keeps downloading"
start_slow_server
mkdir -p "$out/light/data"
python3 "$seed" state "$out/light/data" "$out/light/files" "$port" 1
start light
wait_for mapped || fail "light: no window"
sleep 3  # the queued downloads start and show progress
"$xtool" shot "$out/main-light.png"
click_at 520 485  # the paused movie-trailer.mkv row
sleep 1
"$xtool" shot "$out/selected-details.png"
click_at 520 485  # clears the selection again
click_at 900 20   # the search field
xdotool type --delay 20 "zzzz"
sleep 1
"$xtool" shot "$out/search-no-match.png"
xdotool key Escape
"$xtool" close Quorvane
sleep 1
"$xtool" shot "$out/quit-confirmation.png"
running "$program_pid" || fail "light: closing with downloads running ended the program"
mapped || fail "light: the window went away"
in_folder light python3 "$seed" ipc "$out/light/data" quit >/dev/null
expect_end light "$program_pid"
grep -q '"status":"Paused"' "$out/light/data/state.json" || fail "light: the running downloads were not paused at the end"

echo "4. The same list in the dark theme"
mkdir -p "$out/dark/data"
python3 "$seed" state "$out/dark/data" "$out/dark/files" "$port" 2
start dark
wait_for mapped || fail "dark: no window"
sleep 3
"$xtool" shot "$out/main-dark.png"
in_folder dark python3 "$seed" ipc "$out/dark/data" quit >/dev/null
expect_end dark "$program_pid"

echo "5. Without a display the program says so and exits 1"
rc=0
mkdir -p "$out/nodisplay/data"
env -u DISPLAY -u WAYLAND_DISPLAY QVN_DATA_DIR="$out/nodisplay/data" HOME="$out/nodisplay" \
  "$program" >"$out/nodisplay/stdout.txt" 2>"$out/nodisplay/stderr.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit code $rc"
grep -q '^Error: ' "$out/nodisplay/stderr.txt" || fail "no display: no error message"
[ ! -e "$out/nodisplay/data/ipc.port" ] || fail "no display: ipc.port written"

echo "All user checks passed; screenshots in $out"
