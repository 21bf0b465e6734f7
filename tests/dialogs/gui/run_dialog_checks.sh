#!/usr/bin/env bash
# Runs the program as a user would on a private Xvfb (started with -displayfd) and looks at the
# New Download window (a file link from the browser, a video page, several typed links) and the
# quick Download popup (a file and a video), with the fake video tool in the tools folder. Checks
# what each adds, and saves screenshots to <out>.
set -euo pipefail
program=$1
xtool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
helper=$here/dialog_helper.py
state_helper=$here/../../main_window/gui/popup_helper.py
fake_tool=$here/../../support/fake_yt_dlp.py
source "$here/../../main_window/gui/private_display.sh"
source "$here/../../main_window/gui/screen_steps.sh"

python3 "$state_helper" serve "$out/server.port" 3000000 >/dev/null 2>&1 &
wait_for test -s "$out/server.port" || fail "the file server did not start"
port=$(cat "$out/server.port")

# start <name> <settings...>: the program on its own data folder with the fake video tool.
start() {
  local name=$1
  shift
  mkdir -p "$out/$name/data" "$out/$name/home" "$out/$name/run" "$out/$name/files"
  chmod 700 "$out/$name/run"
  python3 "$state_helper" state "$out/$name/data" "$out/$name/files" 1 category_folders=true "$@"
  python3 "$helper" tool "$out/$name/data" "$fake_tool"
  in_folder "$name" "$program" 2>"$out/$name/stderr.txt" &
  program_pid=$!
  wait_for test -s "$out/$name/data/ipc.port" || fail "$name: no ipc.port"
  wait_for mapped_as Quorvane || fail "$name: no window"
  shot_showing "$name-start" "drawn $window"
}
mapped_as() { xwininfo -name "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
browser_add() { in_folder "$1" python3 "$helper" native "$program" "$2" >"$out/$1/native-reply.txt"; }
stop() {
  in_folder "$1" python3 "$(dirname "$state_helper")/seed.py" ipc "$out/$1/data" quit >/dev/null
  wait "$program_pid" || true
}
# Waits until state.json holds a download whose JSON matches the pattern.
saved() { grep -q "$2" "$out/$1/data/state.json"; }

# Where things are on the screen: the 1080 x 720 window at its corner.
window="0 0 1080 720"
sidebar_blank="30 490 200 80"  # changes only when a dialog's shade covers the window

echo "1. A file link from the browser: the link check shows the size and whether it resumes"
start file confirm_browser_downloads=true quick_popup=false
browser_add file "{\"type\":\"add\",\"url\":\"http://127.0.0.1:$port/holiday-photos.zip\",\"referrer\":\"http://127.0.0.1:$port/album\"}"
shot_showing new-download-file "changed $sidebar_blank"
hold_key ctrl+Return
wait_for saved file '"file_name":"holiday-photos.zip"' || fail "file: Ctrl+Enter added nothing"
stop file

echo "2. A video page: the probe's title, uploader, length and qualities"
start video confirm_browser_downloads=true quick_popup=false
browser_add video "{\"type\":\"add\",\"url\":\"http://127.0.0.1:$port/watch/sunset\",\"media\":true}"
shot_showing new-download-video "changed $sidebar_blank"
stop video

echo "3. Several links typed after Ctrl+N: one queued download each"
start batch
hold_key ctrl+n
shot_showing new-download-empty "changed $sidebar_blank"
type_text "http://127.0.0.1:$port/one.iso"
hold_key Return
type_text "https://www.youtube.com/watch?v=abc"
hold_key Return
type_text "http://127.0.0.1:$port/three.pdf"
shot_showing new-download-batch changed
hold_key ctrl+Return
wait_for saved batch '"three.pdf"' || fail "batch: Ctrl+Enter added nothing"
grep -q '"Video from youtube.com.mp4"' "$out/batch/data/state.json" || fail "batch: no best-quality video download"
stop batch

echo "4. The quick Download popup for a file and for a video"
start quick-file quick_popup=true
browser_add quick-file "{\"type\":\"add\",\"url\":\"http://127.0.0.1:$port/quarterly-report.pdf\"}"
wait_for mapped_as Download || fail "quick-file: no Download popup"
shot_showing quick-download-file "changed $(window_rect Download)" "drawn $(window_rect Download)"
stop quick-file

start quick-video quick_popup=true
browser_add quick-video "{\"type\":\"add\",\"url\":\"http://127.0.0.1:$port/watch/sunset\",\"media\":true}"
wait_for mapped_as Download || fail "quick-video: no Download popup"
shot_showing quick-download-video "changed $(window_rect Download)" "drawn $(window_rect Download)"
stop quick-video

echo "All dialog checks passed; screenshots in $out"
