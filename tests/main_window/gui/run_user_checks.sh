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
source "$here/screen_steps.sh"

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

right_click_at() { hold_click_at "$1" "$2" 3; }
# What another program reads from the clipboard (xclip -o), compared whole.
clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

# Opens the menu of the list's only row and chooses Copy Link; true once the clipboard holds <address>.
copy_link_check() {
  local address=$1 i
  shot_showing copy-list "drawn $first_row"
  right_click_at 520 250  # the row
  shot_showing row-menu "changed $row_menu"
  hold_click_at 560 333 1  # the menu's Copy Link item
  for ((i = 0; i < 50; i++)); do
    if clipboard_is "$address"; then return 0; fi
    sleep 0.2
  done
  return 1
}

# Where things are in the 1080 x 720 window at the screen's corner, in screen pixels.
window="0 0 1080 720"
search_field="850 5 200 30"              # the search field's text
rows="280 320 770 390"                    # the rows below the active download's card
first_row="280 225 770 50"               # the first row when no download runs
rows_below_empty_state="280 420 770 290"  # blank when the list is empty
empty_state="480 250 370 130"             # the empty list's icon and words
row_menu="520 250 200 160"                # a row's menu opens at the pointer
new_download_link="280 230 520 100"        # the New Download window's link box
# The details panel fills the window's right side below its heading and fields; the rows it
# covers are drawn there without it.
details_panel="860 480 200 200"
sidebar_blank="30 490 200 80"             # never changes unless something covers the window

echo "1. --background makes no window until it is shown; a second start shows it; IPC quit ends it"
start background --background
sleep 1
# Started in the tray, the program makes its window (and its GL context) only when it shows it.
! xwininfo -name Quorvane >/dev/null 2>&1 || fail "background: a window was made before it was shown"
in_folder background "$program" || fail "background: the second start failed"
wait_for mapped || fail "background: show did not map the window"
in_folder background python3 "$seed" ipc "$out/background/data" quit >/dev/null
expect_end background "$program_pid"

echo "2. Closing the window with nothing downloading ends the program with 0"
start idle
wait_for mapped || fail "idle: no window"
"$xtool" close Quorvane
expect_end idle "$program_pid"

echo "3. A clipboard owner that never answers: a paste into the New Download window's link box leaves the window answering"
"$xtool" hold-clipboard - >"$out/holder.txt" &
holder_pid=$!
wait_for grep -q holding "$out/holder.txt" || fail "silent clipboard: the owner did not take the clipboard"
start silent
wait_for mapped || fail "silent clipboard: no window"
shot_showing silent-start "drawn $window"
hold_click_at 560 20  # New Download: its link box takes the keyboard
shot_showing silent-new-download "changed $sidebar_blank"
# Held over a few frames: the toolkit sees a key only while it is down at a frame's start.
hold_key ctrl+v
type_text "typed after the paste"
shot_showing silent-clipboard-paste "changed $new_download_link"
"$xtool" close Quorvane
expect_end silent "$program_pid"
# Only while it still runs: once waited for, its pid may belong to another test's process.
if jobs -pr | grep -qx "$holder_pid"; then kill "$holder_pid"; fi
wait "$holder_pid" 2>/dev/null || true

echo "4. A seeded list: screenshots, then closing while downloading asks and keeps downloading"
start_slow_server
mkdir -p "$out/light/data"
python3 "$seed" state "$out/light/data" "$out/light/files" "$port" 1
start light
wait_for mapped || fail "light: no window"
sleep 3  # the queued downloads start and show progress
shot_showing main-light "drawn $rows"
hold_click_at 900 20   # the search field
type_text "zzzz"
shot_showing search-no-match "changed $search_field" "solid $rows_below_empty_state" "drawn $empty_state"
hold_key Escape        # clears the search
shot_showing search-cleared "drawn $rows"
hold_click_at 520 485  # a row in the middle of the list
shot_showing selected-details "changed $details_panel" "solid $details_panel"
"$xtool" close Quorvane
shot_showing quit-confirmation "changed $sidebar_blank"
running "$program_pid" || fail "light: closing with downloads running ended the program"
mapped || fail "light: the window went away"
in_folder light python3 "$seed" ipc "$out/light/data" quit >/dev/null
expect_end light "$program_pid"
grep -q '"status":"Paused"' "$out/light/data/state.json" || fail "light: the running downloads were not paused at the end"

echo "5. Copy Link in a finished download's row menu puts its address on the clipboard (xclip -o)"
mkdir -p "$out/copy/data"
python3 "$seed" state "$out/copy/data" "$out/copy/files" "$port" 1 holiday-photos.zip
start copy
wait_for mapped || fail "copy: no window"
copy_link_check "http://127.0.0.1:$port/holiday-photos.zip" ||
  fail "copy: Copy Link did not put the row's address on the clipboard"
in_folder copy python3 "$seed" ipc "$out/copy/data" quit >/dev/null
expect_end copy "$program_pid"

echo "6. The same list in the dark theme"
mkdir -p "$out/dark/data"
python3 "$seed" state "$out/dark/data" "$out/dark/files" "$port" 2
start dark
wait_for mapped || fail "dark: no window"
sleep 3
shot_showing main-dark "drawn $rows" "changed-from main-light"
in_folder dark python3 "$seed" ipc "$out/dark/data" quit >/dev/null
expect_end dark "$program_pid"

echo "7. A link pasted into the search field opens the New Download window with it"
start paste
wait_for mapped || fail "paste: no window"
printf '%s' "http://127.0.0.1:9/pasted.zip" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
shot_showing paste-start "drawn $window"
hold_click_at 900 20  # the search field takes the keyboard
hold_key ctrl+v
shot_showing paste-new-download "changed $sidebar_blank" "drawn $new_download_link"
"$xtool" close Quorvane
expect_end paste "$program_pid"

echo "8. Without a display the program says so and exits 1"
rc=0
mkdir -p "$out/nodisplay/data"
env -u DISPLAY -u WAYLAND_DISPLAY QVN_DATA_DIR="$out/nodisplay/data" HOME="$out/nodisplay" \
  "$program" >"$out/nodisplay/stdout.txt" 2>"$out/nodisplay/stderr.txt" || rc=$?
[ "$rc" -eq 1 ] || fail "no display: exit code $rc"
grep -q '^Error: ' "$out/nodisplay/stderr.txt" || fail "no display: no error message"
[ ! -e "$out/nodisplay/data/ipc.port" ] || fail "no display: ipc.port written"

echo "All user checks passed; screenshots in $out"
