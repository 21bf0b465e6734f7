#!/usr/bin/env bash
# Runs the program as a user would on a private Xvfb (started with -displayfd) and checks the
# popups: a browser "add" through the native-messaging host turns the window into the "Download"
# popup; a hidden instance that completes a download shows "Download complete" and goes back to
# the tray after its countdown; a shown window only gets the toast. Saves screenshots to <out>.
set -euo pipefail
program=$1
xtool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
helper=$here/popup_helper.py
source "$here/private_display.sh"
source "$here/screen_steps.sh"

python3 "$helper" serve "$out/server.port" 3000000 >/dev/null 2>&1 &
wait_for test -s "$out/server.port" || fail "the file server did not start"
port=$(cat "$out/server.port")

# start <name> <theme> <settings...> -- [arguments...]: the program on its own data folder.
start() {
  local name=$1 theme=$2
  shift 2
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  mkdir -p "$out/$name/data" "$out/$name/home" "$out/$name/run" "$out/$name/files"
  chmod 700 "$out/$name/run"
  python3 "$helper" state "$out/$name/data" "$out/$name/files" "$theme" "${settings[@]}"
  in_folder "$name" "$program" "$@" 2>"$out/$name/stderr.txt" &
  program_pid=$!
  wait_for test -s "$out/$name/data/ipc.port" || fail "$name: no ipc.port"
}
# Window titles are exact (xwininfo compares whole names).
window_id() { xdotool search --name "^$1\$" | head -n 1; }
mapped_as() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
unmapped_as() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsUnMapped"; }
size_of() { xwininfo -name "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
# A fixed size: the size hints give the same minimum and maximum.
fixed_size() {
  local hints
  hints=$(xprop -id "$(window_id "$1")" WM_NORMAL_HINTS)
  local min max
  min=$(echo "$hints" | sed -n 's/.*program specified minimum size: \(.*\)/\1/p')
  max=$(echo "$hints" | sed -n 's/.*program specified maximum size: \(.*\)/\1/p')
  [ -n "$min" ] && [ "$min" = "$max" ] && [ "$min" = "$2" ]
}
# Where things are in the 1080 x 720 window at the screen's corner, in screen pixels.
window="0 0 1080 720"
top_bar="250 0 830 60"         # where a toast shows
sidebar_blank="30 490 200 80"  # changes only when a dialog's shade covers the window
quit() { in_folder "$1" python3 "$(dirname "$helper")/seed.py" ipc "$out/$1/data" quit >/dev/null; }

for theme in 1 2; do
  look=$([ "$theme" = 1 ] && echo light || echo dark)

  echo "1 ($look). A browser add through the native host turns the window into the Download popup"
  start "quick-$look" "$theme" quick_popup=true --
  wait_for mapped_as Quorvane || fail "quick: no window"
  shot_showing "quick-start-$look" "drawn $window"
  in_folder "quick-$look" python3 "$helper" native "$program" "http://127.0.0.1:$port/report-2026.pdf" \
    >"$out/quick-$look/native-reply.txt"
  grep -q '"ok":true' "$out/quick-$look/native-reply.txt" || fail "quick: the host did not forward the add"
  wait_for mapped_as Download || fail "quick: no Download popup"
  sleep 1
  [ "$(size_of Download)" = "460x352" ] || fail "quick: popup size $(size_of Download)"
  fixed_size Download "460 by 352" || fail "quick: the popup can be resized"
  xprop -id "$(window_id Download)" _NET_WM_STATE | tee "$out/quick-$look/state.txt" >/dev/null
  shot_showing "quick-download-$look" "changed $(window_rect Download)" "drawn $(window_rect Download)"
  "$xtool" close Download  # the close button cancels the popup
  wait_for mapped_as Quorvane || fail "quick: the normal window did not come back"
  [ "$(size_of Quorvane)" = "1080x720" ] || fail "quick: normal size $(size_of Quorvane)"
  shot_showing "speed-card-$look" "changed-from quick-start-$look" "drawn $window"
  quit "quick-$look"
  wait "$program_pid" || true

  echo "2 ($look). A hidden instance shows Download complete, then goes back to the tray"
  start "done-$look" "$theme" finish_popup=true -- --background
  sleep 1
  in_folder "done-$look" python3 "$helper" add "$out/done-$look/data" "http://127.0.0.1:$port/holiday.zip" >/dev/null
  wait_for mapped_as 'Download complete' || fail "done: no Download complete popup"
  [ "$(size_of 'Download complete')" = "436x360" ] || fail "done: popup size $(size_of 'Download complete')"
  fixed_size 'Download complete' "436 by 360" || fail "done: the popup can be resized"
  shot_showing "download-complete-$look" "drawn $(window_rect 'Download complete')"
  wait_for unmapped_as Quorvane || fail "done: the window did not go back to the tray"
  [ -s "$out/done-$look/files/holiday.zip" ] || fail "done: no finished file"
  quit "done-$look"
  wait "$program_pid" || true

  echo "3 ($look). With the window shown a finished download only gives the toast; the Clear window"
  start "toast-$look" "$theme" finish_popup=true --
  wait_for mapped_as Quorvane || fail "toast: no window"
  shot_showing "toast-start-$look" "drawn $window"
  in_folder "toast-$look" python3 "$helper" add "$out/toast-$look/data" "http://127.0.0.1:$port/slides.pdf" >/dev/null
  wait_for grep -q '"status":"Completed"' "$out/toast-$look/data/state.json" || fail "toast: the download did not finish"
  shot_showing "toast-$look" "changed $top_bar"
  mapped_as 'Download complete' && fail "toast: a popup appeared over a shown window"
  quit "toast-$look"
  wait "$program_pid" || true

  start "clear-$look" "$theme" --
  wait_for mapped_as Quorvane || fail "clear: no window"
  in_folder "clear-$look" python3 "$helper" add "$out/clear-$look/data" "http://127.0.0.1:$port/old-notes.txt" >/dev/null
  wait_for grep -q '"status":"Completed"' "$out/clear-$look/data/state.json" || fail "clear: the download did not finish"
  quit "clear-$look"
  wait "$program_pid" || true
  QVN_VIEW=clear QVN_DATA_DIR="$out/clear-$look/data" HOME="$out/clear-$look/home" XDG_RUNTIME_DIR="$out/clear-$look/run" \
    "$program" 2>>"$out/clear-$look/stderr.txt" &
  program_pid=$!
  wait_for mapped_as Quorvane || fail "clear: no window"
  shot_showing "clear-downloads-$look" "changed-from toast-$look $sidebar_blank"
  quit "clear-$look"
  wait "$program_pid" || true
done

echo "All popup checks passed; screenshots in $out"
