#!/usr/bin/env bash
# Captures the whole Settings page, card by card, in the light and the dark theme: the program
# starts in the Settings view on a private Xvfb (-displayfd), and the page is scrolled with the
# mouse wheel between shots. Saves <out>/settings-<theme>-<n>.png.
#   capture_settings.sh <quorvane> <qvn_xtool> <out> [shots per theme, default 6]
set -euo pipefail
program=$1
xtool=$2
out=$3
shots=${4:-6}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../main_window/gui/private_display.sh"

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
  local window
  window=$(xdotool search --name '^Quorvane$' | head -n 1)
  # The toolkit reads the pointer (and so scrolls what is under it) only while focused.
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 640 400
  sleep 1
  local i
  for ((i = 1; i <= shots; i++)); do
    "$xtool" shot "$out/settings-$name-$i.png"
    xdotool click --repeat 5 --delay 30 5
    sleep 0.7
  done
  python3 "$here/settings_helper.py" ipc "$out/$name/data" '{"type":"quit"}' >/dev/null
  wait_for eval "! kill -0 $pid" || fail "$name: the program did not end"
  wait "$pid" || fail "$name: exit code $?"
}

capture_theme light 1
capture_theme dark 2
echo "screenshots in $out"
