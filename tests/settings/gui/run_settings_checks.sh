#!/usr/bin/env bash
# The Settings page as a user meets it, on a private Xvfb started with -displayfd: a click on
# the speed-limit switch reaches state.json, and a "setpopup" request from the browser made
# meanwhile is kept. Saves screenshots to <out>/*.png.
#   run_settings_checks.sh <quorvane> <qvn_xtool> <out>
set -euo pipefail
program=$1
xtool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
helper=$here/settings_helper.py
source "$here/../../main_window/gui/private_display.sh"
source "$here/../../main_window/gui/screen_steps.sh"

mapped() { xwininfo -name Quorvane 2>/dev/null | grep -q "Map State: IsViewable"; }
# state.json is compact JSON; grep keeps the polling cheap on a busy machine.
both_are() { grep -q "\"speed_limit_kib\":$1," "$data/state.json" && grep -q "\"video_popup\":$2," "$data/state.json"; }
now_ms() { date +%s%3N; }
saved_ms() { stat -c %.3Y "$data/state.json" | tr -d .; }

# Waits until state.json holds both values and, given the click's time, reports how long after
# the click it was written.
# The save follows within the scheduler's half-second tick; the limit here only catches a change
# that is not saved promptly at all, since a loaded machine may delay any one step.
expect_saved() {
  local limit clicked=$3
  wait_for both_are "$1" "$2" || fail "state.json lacks speed_limit_kib $1 and video_popup $2"
  [ -n "$clicked" ] || return 0
  local latency=$(($(saved_ms) - clicked))
  echo "   state.json had both ${latency} ms after the click"
  limit=5000
  [ "$latency" -le "$limit" ] || fail "the change took ${latency} ms to reach state.json"
}

# The window is 1080 x 720 at the screen's corner; the page's switches end 14 points inside the
# page's right edge (the central panel's content starts at 270, the page is 680 wide).
switch_x=916
speed_switch_y=386

# The switch is drawn in this rectangle.
speed_switch="$((switch_x - 26)) $((speed_switch_y - 14)) 52 28"

# Clicks the switch as a hand does and notes when the button went down (after the pointer's rest).
click_at() {
  clicked=$(($(now_ms) + 500))
  hold_click_at "$1" "$2"
}

name=change
data=$out/$name/data
mkdir -p "$data" "$out/$name/home" "$out/$name/run" "$out/$name/Downloads"
chmod 700 "$out/$name/run"
python3 "$helper" state "$data" 1 speed_limit_kib=0 video_popup=true
QVN_VIEW=settings in_folder "$name" "$program" 2>"$out/$name/stderr.txt" &
pid=$!
wait_for test -s "$data/ipc.port" || fail "no ipc.port"
wait_for mapped || fail "no window"
shot_showing before "drawn $speed_switch"

echo "1. The browser turns the video popup off; then the user switches the speed limit on"
python3 "$helper" ipc "$data" '{"type":"setpopup","on":false}' >/dev/null
click_at "$switch_x" "$speed_switch_y"
expect_saved 1024 false "$clicked"
shot_showing limit-on "changed $speed_switch"

echo "2. The user switches the limit off while the browser turns the popup back on"
click_at "$switch_x" "$speed_switch_y"
python3 "$helper" ipc "$data" '{"type":"setpopup","on":true}' >/dev/null
expect_saved 0 true ""  # the request's own save comes last

python3 "$helper" ipc "$data" '{"type":"quit"}' >/dev/null
wait_for eval "! kill -0 $pid" || fail "the program did not end"
wait "$pid" || fail "exit code $?"
echo "settings checks passed; screenshots in $out"
