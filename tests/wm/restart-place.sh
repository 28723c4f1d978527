#!/usr/bin/env bash
# Under a real window manager (openbox on a virtual X screen) the control panel and the panel
# window come back at every start exactly where they were when the program ended; the LCD of the
# same model comes where the panel was.
#   restart-place.sh <build folder> [restarts]
# The demo model runs from a folder of its own. The first start restores the demo settings; the
# control panel is then moved as a user would move it and the program is ended through the quit
# question. Every later start must show both windows' outer frames where they were, and end with
# a settings file equal to the one the first run saved.
set -euo pipefail
build=$(cd "$1" && pwd)
restarts=${2:-3}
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

# The model: the demo's program, data and sounds, and copies of its two settings files (when the
# build folder still has them), which the program rewrites.
model=$work/model
mkdir -p "$model" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
for f in "$demo"/*; do
  case $(basename "$f") in
  faruna.in4 | faruna.conf) cp "$f" "$model/" ;;
  *) ln -s "$f" "$model/" ;;
  esac
done

# A free display: Xvfb names the one it took once it accepts clients, and openbox is started on
# it. Another server starting at the same moment can take the display from under them: then both
# are started again. The servers are told to end with this script, also when it is killed
# outright; the program ends with its screen.
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
answers() { xprop -root >/dev/null 2>&1; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
for attempt in 1 2 3; do
  exec {xvfb_out}< <(exec setpriv --pdeathsig TERM Xvfb -displayfd 1 -screen 0 1600x1200x24 -nolisten tcp 2>>"$work/xvfb.log")
  xvfb=$!
  pids+=("$xvfb")
  display=
  if read -r -t "$timeout" -u "$xvfb_out" display && DISPLAY=:$display timeout=5 poll answers; then
    DISPLAY=:$display setpriv --pdeathsig TERM openbox --sm-disable >>"$work/openbox.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    DISPLAY=:$display poll wm_ready && break
    kill "$wm" 2>/dev/null || true
  fi
  kill "$xvfb" 2>/dev/null || true
  [ "$attempt" -lt 3 ] || fail "no virtual screen with openbox came up (display :$display)"
done
export DISPLAY=:$display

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

run=0
display_title="ファルナ - 型番:faruna"
start_program() {
  run=$((run + 1))
  rm -f "$work/ended" "$work/program.pid"
  (
    cd "$model"
    # Under AddressSanitizer, libxkbcommon-x11 hands strndup a name without its terminator,
    # which strict string checks take for an overflow: that check is off for the real window
    # system's libraries here.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
      QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ./faruna >"$work/program.$run.log" 2>&1 &
    echo $! >"$work/program.pid"
    status=0
    wait $! || status=$?
    echo $status >"$work/ended"
  ) &
  pids+=($!)
  wait_for "the control panel (run $run)" window_named 集中操作盤
  console=$(window_named 集中操作盤)
  wait_for "the display (run $run)" window_named "$display_title"
  panel=$(window_named "$display_title")
  wait_for "the frames (run $run)" framed "$console"
  wait_for "the frames (run $run)" framed "$panel"
}
# Ends the program as a user does: the close box, then "はい" to the quit question.
end_program() {
  local box
  wmctrl -i -c "$console"
  wait_for "the quit question (run $run)" window_named ファルナの終了確認
  box=$(window_named ファルナの終了確認)
  active_is_box() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$box" ]; }
  wait_for "the quit question to take the keys (run $run)" active_is_box
  xdotool key --clearmodifiers y
  wait_for "the program to end (run $run)" test -s "$work/ended"
  [ "$(cat "$work/ended")" = 0 ] || fail "run $run ended with status $(cat "$work/ended")"
}

# The settings file is the one the first run saved; where not, the bytes that differ are shown
# (offset, then the first run's and this run's byte in octal).
same_settings() {
  cmp -s "$work/saved.in4" "$model/faruna.in4" && return 0
  cmp -l "$work/saved.in4" "$model/faruna.in4" | head -n 8 >&2
  return 1
}

# Run 1: the user puts the control panel somewhere else.
start_program
# A window manager takes the place of a program's own move as that of the inner window or of
# the frame, as the window's hints ask.
xdotool windowmove "$console" 900 600
moved() {
  local info
  [ "$(frame_place "$console")" = 900,600 ] && return 0
  info=$(xwininfo -id "$console")
  grep -q 'Absolute upper-left X: *900$' <<<"$info" && grep -q 'Absolute upper-left Y: *600$' <<<"$info"
}
wait_for "the control panel to move" moved
console_place=$(frame_place "$console")
panel_place=$(frame_place "$panel")
end_program
cp "$model/faruna.in4" "$work/saved.in4"
echo "put the control panel at $console_place, the panel at $panel_place"

for ((i = 1; i <= restarts; i++)); do
  start_program
  # The window may still be on its way from where it was first shown: it must get there. That it
  # stays there until the end shows in the settings file it saves.
  if ! timeout=10 poll place_is "$console" "$console_place"; then
    fail "restart $i: the control panel came back at $(frame_place "$console"), not at $console_place"
  fi
  [ "$(frame_place "$panel")" = "$panel_place" ] ||
    fail "restart $i: the panel came back at $(frame_place "$panel"), not at $panel_place"
  end_program
  same_settings || fail "restart $i: the settings file differs from the one the first run saved"
done
echo "after $restarts restarts both windows are where they were put"

# The same model as an LCD unit: the LCD, frameless as the panel is and named as it is, stands
# where the settings put the panel (clear of the control panel there), and the control panel
# where it was.
printf '\n[display]\nkind=lcd\n' >>"$model/faruna.conf"
start_program
timeout=10 poll place_is "$console" "$console_place" ||
  fail "as an LCD unit: the control panel came back at $(frame_place "$console"), not at $console_place"
[ "$(frame_place "$panel")" = "$panel_place" ] ||
  fail "as an LCD unit: the LCD came at $(frame_place "$panel"), not at $panel_place"
end_program
same_settings || fail "as an LCD unit: the settings file differs from the one the first run saved"
echo "as an LCD unit both windows are where they were put"
