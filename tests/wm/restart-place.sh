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

. "$(dirname "$0")/screen.sh"

run=0
display_title="ファルナ - 型番:faruna"
start_program() {
  run=$((run + 1))
  launch_program "$work/program.$run.log"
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
