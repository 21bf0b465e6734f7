#!/usr/bin/env bash
# The real setup window as a user meets it: "quorvane --install" opens "Quorvane Setup" at
# 520 x 400, fixed in size; a click on "Install" installs for the sandboxed user, starts the
# installed program ("Open when finished" is on) and the window closes by itself.
# Usage: setup_window_click.sh PROGRAM (on a display; see on_private_display.sh).
set -euo pipefail
program=$1
root=$(mktemp -d)
# True while <pid> runs the installed program (a zombie or a reused pid does not).
runs_installed() { [[ $(readlink "/proc/$1/exe" 2>/dev/null) == "$HOME/.local/lib/quorvane/"* ]]; }
# The installed program's processes: the setup started them, so this shell cannot wait for them.
installed_pids() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    exe=${exe#/proc/}
    runs_installed "${exe%/exe}" && echo "${exe%/exe}"
  done
  return 0
}
cleanup() {
  local pids p status=$?
  pids=$(installed_pids)
  if [ -f "$root/data/ipc.port" ]; then
    read -r port token <"$root/data/ipc.port" || true
    { exec 3<>"/dev/tcp/127.0.0.1/$port" && printf '{"type":"quit","token":"%s"}\n' "$token" >&3 && head -n 1 <&3 >/dev/null; } 2>/dev/null || true
  fi
  # Its files go only once it has ended: it still writes its state after answering "quit".
  for p in $pids; do
    for _ in $(seq 300); do runs_installed "$p" || break; sleep 0.1; done
    if runs_installed "$p"; then
      echo "the installed program $p did not end after quit" >&2
      kill "$p" 2>/dev/null || true
      status=1
    fi
  done
  # Only a setup still running: once it has ended its pid may belong to another process.
  for p in $(jobs -pr); do kill "$p" 2>/dev/null || true; done
  rm -rf "$root"
  exit "$status"
}
trap cleanup EXIT
export HOME=$root/home QVN_DATA_DIR=$root/data XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/share
mkdir -p "$HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }
poll() {  # poll TRIES COMMAND...: true once COMMAND succeeds, checking every 0.1 s
  local tries=$1; shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

"$program" --install &
setup_pid=$!
find_window() { window=$(xdotool search --name '^Quorvane Setup$' 2>/dev/null | head -n 1) && [ -n "$window" ]; }
poll 300 find_window || fail "no setup window"

geometry=$(xwininfo -id "$window")
grep -q "Width: 520" <<<"$geometry" || fail "width: $geometry"
grep -q "Height: 400" <<<"$geometry" || fail "height: $geometry"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 520 by 400" <<<"$hints" && grep -q "maximum size: 520 by 400" <<<"$hints" || fail "resizable: $hints"

installed() { [ -f "$HOME/.local/lib/quorvane/install-record.json" ]; }
for _ in 1 2 3 4 5; do
  # A click needs the pointer over the button ("Install", 20 under the options on top of the item
  # spacing) in an earlier frame, and the press and the release in frames of their own.
  xdotool mousemove --window "$window" 460 342
  sleep 0.5
  xdotool mousedown 1
  sleep 0.3
  xdotool mouseup 1
  poll 50 installed && break
done
installed || fail "Install did nothing"

setup_exited() { ! kill -0 "$setup_pid" 2>/dev/null; }
poll 300 setup_exited || fail "the window did not close after the install"
wait "$setup_pid" || fail "the setup ended with $?"
unset setup_pid
poll 300 test -f "$root/data/ipc.port" || fail "the installed program did not start"
desktop-file-validate "$XDG_DATA_HOME/applications/quorvane.desktop" || fail "invalid desktop entry"
echo "1 passed, 0 failed"
