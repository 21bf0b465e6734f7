# Sourced by the window checks after private_display.sh, with `xtool` and `out` set: input as a hand
# gives it, and screenshots that must show what their step is for.
#
#   hold_click_at 520 485            # the pointer rests, then the press and the release
#   hold_key ctrl+n
#   shot_showing selected-details changed "solid 860 300 200 24"
#
# A bare X server gives no window the input focus, and the toolkit reads the pointer and the keys
# only in the focused window, once per frame: each step below lasts several frames.

# window_of <title>: the first visible window of that exact title.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }

# window_rect <title>: "x y w h" of that window on the screen, for a check of its area.
window_rect() {
  xwininfo -name "$1" 2>/dev/null |
    awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2}
         END {if (w) print x, y, w, h}'
}

# hold_click_at <x> <y> [button] [title]: the pointer rests on the spot first and the button stays
# down a moment, so that a loaded machine's window sees the pointer there and the press in frames
# of their own. The window is "Quorvane" unless named.
hold_click_at() {
  local title=${4:-Quorvane} window
  window=$(window_of "$title")
  [ -n "$window" ] || fail "no window \"$title\" to click in"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.5
  xdotool mousedown "${3:-1}"
  sleep 0.3
  xdotool mouseup "${3:-1}"
}

# hold_key <keys> [title]: keys held across frames (the toolkit sees a key only while it is down
# at a frame's start), typed into the window (by default "Quorvane").
hold_key() {
  local window
  window=$(window_of "${2:-Quorvane}")
  [ -n "$window" ] || fail "no window \"${2:-Quorvane}\" for the key $1"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep 0.3
  xdotool keyup "$1"
}

# type_text <text>: typed slowly enough that every character gets frames of its own.
type_text() { xdotool type --delay 60 "$1"; }

last_shot=
shot_patience=40  # attempts, half a second apart
# shot_showing <name> <check>...: saves <out>/<name>.png once every check holds on it, and fails
# naming the picture and what it lacks when they do not within 20 s (a loaded machine may draw
# late, never that much). Checks, rectangles in screen pixels:
#   changed [x y w h]         differs from the previous shot (within the rectangle)
#   changed-from <name> [x y w h]   differs from <name>.png
#   solid <x> <y> <w> <h>     one colour fills the rectangle (a panel, an emptied list)
#   drawn <x> <y> <w> <h>     something beyond a plain fill is drawn there (text, rows, a dialog)
shot_showing() {
  try_shot "$@" || fail "$1.png does not show what its step is for: $shot_reason"
}

# try_shot <name> <check>...: shot_showing that returns 1 (the reason in $shot_reason) instead.
try_shot() {
  local name=$1 check attempt
  shift
  local checks=("$@") file="$out/$name.png" previous="$out/$last_shot.png"
  for ((attempt = 0; attempt < shot_patience; attempt++)); do
    [ "$attempt" -eq 0 ] || sleep 0.5
    "$xtool" shot "$file" || fail "$name.png: no screenshot"
    shot_reason=
    for check in "${checks[@]}"; do
      # shellcheck disable=SC2086  # a check is a word and numbers
      shot_reason=$(picture_check "$file" "$previous" $check 2>&1) || break
      shot_reason=
    done
    [ -n "$shot_reason" ] || { last_shot=$name; return 0; }
  done
  return 1
}

# picture_check <file> <previous file> <check...>: one check of shot_showing.
picture_check() {
  local file=$1 previous=$2 kind=$3
  shift 3
  case $kind in
    changed) "$xtool" differs "$previous" "$file" "$@" ;;
    changed-from) "$xtool" differs "$out/$1.png" "$file" "${@:2}" ;;
    solid | drawn) "$xtool" "$kind" "$file" "$@" ;;
    *) echo "unknown check \"$kind\""; return 2 ;;
  esac
}
