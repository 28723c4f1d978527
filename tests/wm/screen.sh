# Shared by the window-manager tests (sourced, not run): a virtual X screen with openbox, a copy
# of the demo model to run, and what the tests ask of the windows. Expects `demo` (the build's
# demo folder); sets `work` (removed at exit), `model`, `DISPLAY`.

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

# The model's program on the screen, in the background, its output in $1; its process number in
# $work/program.pid, its exit status in $work/ended once it has ended.
launch_program() {
  local log=$1
  rm -f "$work/ended" "$work/program.pid"
  (
    cd "$model"
    # Under AddressSanitizer, libxkbcommon-x11 hands strndup a name without its terminator,
    # which strict string checks take for an overflow: that check is off for the real window
    # system's libraries here.
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0" \
      QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy ./faruna >"$log" 2>&1 &
    echo $! >"$work/program.pid"
    status=0
    wait $! || status=$?
    echo $status >"$work/ended"
  ) &
  pids+=($!)
}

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
