#!/usr/bin/env bash
# Under a real window manager (openbox on a virtual X screen) a click on the display's face, as
# short as a click can be, is a click: the window stays where it is, does not follow the pointer
# afterwards, and the keys pressed next reach it.
#   click-in-place.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
demo=$build/demo

. "$(dirname "$0")/screen.sh"

# The demo model with the LCD as its kind of display.
printf '\n[display]\nkind=lcd\n' >>"$model/faruna.conf"

launch_program "$work/program.log"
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
