#!/usr/bin/env bash
# Runs the program on the Settings page as a user would, on a private Xvfb (started with
# -displayfd): "Add to Chrome" and "Add to Chromium", with stand-ins for google-chrome and
# chromium first on PATH, start that browser with its extensions page as its one argument,
# register the host in its folder and leave the extension folder on the clipboard. Saves
# screenshots of the Video & Audio, Networks, Browser and About cards in light and dark to <out>.
set -euo pipefail
program=$1
xtool=$2
out=$3
here=$(cd "$(dirname "$0")" && pwd)
helper=$here/../../main_window/gui/popup_helper.py
source "$here/../../main_window/gui/private_display.sh"
source "$here/../../main_window/gui/screen_steps.sh"

# Stand-in browsers that write their name, then each argument, on a line of its own. With both
# first on PATH the card shows the same two rows whether or not the machine has Chromium.
mkdir -p "$out/bin"
for browser in google-chrome chromium; do
  cat >"$out/bin/$browser" <<'SCRIPT'
#!/bin/sh
{ basename "$0"; for a in "$@"; do printf '%s\n' "$a"; done; } >"$QVN_BROWSER_LOG.tmp"
mv "$QVN_BROWSER_LOG.tmp" "$QVN_BROWSER_LOG"
SCRIPT
  chmod 755 "$out/bin/$browser"
done

# A copy of the program outside the source tree, so no "extension" folder lies beside it and the
# data folder's copy is written.
mkdir -p "$out/install/bin"
cp "$program" "$out/install/bin/quorvane"

mapped() { xwininfo -name Quorvane 2>/dev/null | grep -q "Map State: IsViewable"; }
# Turns the wheel over the page, `count` steps down (positive) or up (negative).
scroll_page() {
  local button=5 count=$1
  if [ "$count" -lt 0 ]; then button=4; count=$((-count)); fi
  xdotool windowfocus --sync "$(window_of Quorvane)"
  xdotool mousemove --window "$(window_of Quorvane)" 600 400
  xdotool click --repeat "$count" --delay 30 "$button"
}
quit() { in_folder "$1" python3 "$here/../../main_window/gui/seed.py" ipc "$out/$1/data" quit >/dev/null; }

for theme in 1 2; do
  look=$([ "$theme" = 1 ] && echo light || echo dark)
  name="settings-$look"
  mkdir -p "$out/$name/data" "$out/$name/home" "$out/$name/run" "$out/$name/files"
  chmod 700 "$out/$name/run"
  python3 "$helper" state "$out/$name/data" "$out/$name/files" "$theme" 'media_cookies_browser="chrome"' \
    'bond_networks=true'
  QVN_VIEW=settings QVN_BROWSER_LOG="$out/$name/browser-args.txt" PATH="$out/bin:$PATH" \
    in_folder "$name" "$out/install/bin/quorvane" 2>"$out/$name/stderr.txt" &
  program_pid=$!
  wait_for test -s "$out/$name/data/ipc.port" || fail "$name: no ipc.port"
  wait_for mapped || fail "$name: no window"
  shot_showing "top-$look" "drawn 0 0 1080 720"

  echo "1 ($look). The cards of the Settings page"
  scroll_page 5
  shot_showing "video-audio-$look" changed
  scroll_page 4
  shot_showing "networks-$look" changed
  # At the end of the page the Browser card's first row is at a fixed place.
  scroll_page 40
  shot_showing "browser-about-$look" changed

  # Light adds Chrome (the first row), dark Chromium (the second).
  if [ "$look" = light ]; then
    browser=google-chrome display=Chrome row_y=90
  else
    browser=chromium display=Chromium row_y=134
  fi
  echo "2 ($look). Add to $display starts the browser on its extensions page and copies the folder"
  hold_click_at 874 "$row_y"
  wait_for test -s "$out/$name/browser-args.txt" || fail "$name: the browser was not started"
  [ "$(cat "$out/$name/browser-args.txt")" = "$(printf '%s\nchrome://extensions/' "$browser")" ] ||
    fail "$name: browser and arguments: $(cat "$out/$name/browser-args.txt")"
  folder="$out/$name/data/browser-extension"
  [ -f "$folder/manifest.json" ] && [ -f "$folder/background.js" ] || fail "$name: no extension files"
  [ -f "$out/$name/home/.config/$browser/NativeMessagingHosts/download.quorvane.nativehost.json" ] ||
    fail "$name: the host is not registered for $display"
  [ "$(xclip -o -selection clipboard)" = "$folder" ] || fail "$name: clipboard: $(xclip -o -selection clipboard)"
  shot_showing "browser-notice-$look" changed

  quit "$name"
  wait "$program_pid" || fail "$name: exit code $?"
done
echo "settings cards: all checks passed"
