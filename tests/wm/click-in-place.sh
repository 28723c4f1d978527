#!/usr/bin/env bash
# Under a real window manager (openbox on a virtual X screen) a click on the display's face, as
# short as a click can be, is a click: the window stays where it is, does not follow the pointer
# afterwards, and the keys pressed next reach it.
#   click-in-place.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
demo=$build/demo

fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "${work:-/nonexistent}"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")"; head -n 40 "$log"; } >&2
  done
  exit 1
}
for tool in Xvfb openbox xdotool wmctrl xwininfo xprop setpriv; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/setup installs it"
done
[ -x "$demo/faruna" ] || fail "no demo model in $demo"

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  if [ -s "$work/program.pid" ]; then kill "$(cat "$work/program.pid")" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Runs "$@" until it succeeds, for at most `timeout` seconds; false when it never did.
timeout=20
poll() {
  local deadline=$((SECONDS + timeout))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
wait_for() {
  local what=$1
  shift
  poll "$@" || fail "timed out waiting for $what"
}

# The model: the demo's program, data and sounds, copies of its settings files, and the LCD as
# its kind of display.
model=$work/model
mkdir -p "$model" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
for f in "$demo"/*; do
  case "$(basename "$f")" in
  faruna.in4 | faruna.conf) cp "$f" "$model/" ;;
  *) ln -s "$f" "$model/" ;;
  esac
done
printf '\n[display]\nkind=lcd\n' >>"$model/faruna.conf"

# A free display: Xvfb names the one it took once it accepts clients. Another server starting at
# the same moment can take it from under it: then it is tried again. The servers are told to end
# with this script, also when it is killed outright; the program ends with its screen.
answers() { xprop -root >/dev/null 2>&1; }
for attempt in 1 2 3; do
  exec {xvfb_out}< <(exec setpriv --pdeathsig TERM Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp 2>>"$work/xvfb.log")
  xvfb=$!
  pids+=("$xvfb")
  display=
  if read -r -t "$timeout" -u "$xvfb_out" display && DISPLAY=:$display timeout=5 poll answers; then
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  [ "$attempt" -lt 3 ] || fail "no virtual screen came up (display :$display)"
done
export DISPLAY=:$display
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
setpriv --pdeathsig TERM openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for "openbox" wm_ready

# The one viewable window whose title is exactly $1.
window_named() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    echo "$id"
    return 0
  done
  return 1
}
# The outer frame's top-left corner of a client window, "x,y": its place less the frame's left
# and top widths, once the window manager has framed it.
frame_place() {
  local info extents x y left top
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null) || return 1
  [[ $extents == *=* ]] || return 1
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  left=$(sed -E 's/.*= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\1/' <<<"$extents")
  top=$(sed -E 's/.*= *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+).*/\3/' <<<"$extents")
  echo "$((x - left)),$((y - top))"
}
framed() { frame_place "$1" >/dev/null; }
place_is() { [ "$(frame_place "$1")" = "$2" ]; }

(
  cd "$model"
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
    QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ./faruna >"$work/program.log" 2>&1 &
  echo $! >"$work/program.pid"
  wait $! || true
) &
pids+=($!)
wait_for "the control panel" window_named 集中操作盤
wait_for "the LCD window" window_named "ファルナ - 型番:faruna"
lcd=$(window_named "ファルナ - 型番:faruna")
wait_for "the frame" framed "$lcd"
place=$(frame_place "$lcd")

# A click with no time between press and release, in the middle of the face; then the pointer
# goes elsewhere with no button held.
xdotool mousemove --window "$lcd" 640 188
xdotool click 1
xdotool mousemove 1500 1100
# The key that opens the route list, pressed in the LCD: it must get there (a window manager's
# move that never ended would hold the keys).
active_is_lcd() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$lcd" ]; }
wait_for "the LCD to take the keys" active_is_lcd
xdotool key --clearmodifiers ctrl+l
wait_for "the route list (the key was lost)" window_named 系統一覧
[ "$(frame_place "$lcd")" = "$place" ] ||
  fail "the LCD moved from $place to $(frame_place "$lcd") on a click"
# And once the pointer has moved on, it is still where it was.
xdotool mousemove 200 1000
list=$(window_named 系統一覧)
xdotool windowactivate --sync "$list" 2>/dev/null || true
[ "$(frame_place "$lcd")" = "$place" ] ||
  fail "the LCD followed the pointer to $(frame_place "$lcd") after a click"
echo "a click on the LCD's face left it at $place"
