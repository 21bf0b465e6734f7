#!/usr/bin/env bash
# Captures the whole Settings page, card by card, in the light and the dark theme: the program
# starts in the Settings view on a private Xvfb (-displayfd), and the page is scrolled with the
# mouse wheel between shots until it ends. Saves <out>/settings-<theme>-<n>.png.
#   capture_settings.sh <quorvane> <qvn_xtool> <out> [shots per theme, default 6]
set -euo pipefail
program=$1
xtool=$2
out=$3
shots=${4:-6}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../main_window/gui/private_display.sh"
source "$here/../../main_window/gui/screen_steps.sh"

mapped() { xwininfo -name Quorvane 2>/dev/null | grep -q "Map State: IsViewable"; }

# Wheel steps between shots: 5 lines of 110 points leave about a card of overlap in 720.
capture_theme() {
  local name=$1 theme=$2
  mkdir -p "$out/$name/data" "$out/$name/home" "$out/$name/run" "$out/$name/Downloads"
  chmod 700 "$out/$name/run"
  python3 "$here/settings_helper.py" state "$out/$name/data" "$theme"
  QVN_VIEW=settings in_folder "$name" "$program" 2>"$out/$name/stderr.txt" &
  local pid=$!
  wait_for test -s "$out/$name/data/ipc.port" || fail "$name: no ipc.port"
  wait_for mapped || fail "$name: no window"
  # The toolkit reads the pointer (and so scrolls what is under it) only while focused.
  xdotool windowfocus --sync "$(window_of Quorvane)"
  xdotool mousemove --window "$(window_of Quorvane)" 640 400
  local i
  # The dark page's first card differs from the light one's; each wheel turn scrolls the page on.
  if [ "$name" = light ]; then
    shot_showing "settings-$name-1" "drawn 0 0 1080 720"
  else
    shot_showing "settings-$name-1" "drawn 0 0 1080 720" "changed-from settings-light-1"
  fi
  # Until the page stops at its end; at least three turns must move it.
  for ((i = 2; i <= shots; i++)); do
    xdotool click --repeat 5 --delay 30 5
    shot_patience=6 try_shot "settings-$name-$i" changed && continue
    [ "$i" -gt 4 ] || fail "settings-$name-$i.png: the wheel did not scroll the page: $shot_reason"
    rm -f "$out/settings-$name-$i.png"
    break
  done
  python3 "$here/settings_helper.py" ipc "$out/$name/data" '{"type":"quit"}' >/dev/null
  wait_for eval "! kill -0 $pid" || fail "$name: the program did not end"
  wait "$pid" || fail "$name: exit code $?"
}

capture_theme light 1
capture_theme dark 2
echo "screenshots in $out"
