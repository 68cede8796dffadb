# SPDX-License-Identifier: MIT
# shellcheck shell=bash disable=SC2034,SC2154  # `case` comes from, and names go to, the sourcer.
# What brisan's hostile tests share, sourced by each once it has set `case` and `brisan`: a work
# folder that goes at the end with every program started for the test, a failure that shows what
# brisan said, a private X server and window manager, and brisan's window and its end.
set -uo pipefail
work=$(mktemp -d)
# brisan, killed outright at the end; the helpers (X server, window manager, buses) are stopped in
# the reverse order of their start, so that the X server goes last.
pid="" helpers=()
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  local helper
  for ((helper = ${#helpers[@]} - 1; helper >= 0; helper--)); do
    kill "${helpers[helper]}" 2>/dev/null && wait "${helpers[helper]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Logs whose last lines a failure shows too, besides brisan's standard error.
failure_logs=()
fail() {
  echo "FAIL ($case): $*" >&2
  [ -s "$work/stderr" ] && { echo "--- brisan's standard error:" >&2; cat "$work/stderr" >&2; }
  local log
  for log in "${failure_logs[@]}"; do
    [ -s "$log" ] && { echo "--- ${log##*/}:" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
now() { date +%s%3N; }  # milliseconds

# A program that ends normally under the sanitizers also runs their leak check before it is gone.
readonly exit_check_ms=${BRISAN_EXIT_CHECK_MS:-0}
# How long an X server or a window manager may take to start on a loaded machine.
readonly helper_start_ms=30000

# A private runtime directory, so that Qt has nothing to say about a missing one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

wait_until() {  # BOUND_MS MESSAGE COMMAND...: fails with MESSAGE unless COMMAND succeeds in time
  local deadline=$(($(now) + $1)) message=$2
  shift 2
  until "$@"; do
    [ "$(now)" -lt "$deadline" ] || fail "$message"
    sleep 0.05
  done
}

start_x() {  # [SIZE [DEPTH]]: a private X server with one screen, 1024x768x24 unless given
  # -noreset: a server that resets when its last client leaves refuses the clients that connect
  # meanwhile, and the cases start and end many programs one after another.
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x${2:-24}" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  helpers+=($!)
  wait_until "$helper_start_ms" "Xvfb did not start" test -s "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Debian's openbox, which frames the window with a title bar and borders. A window mapped while it
# is still taking over the screen can be lost, so it has to be ready first.
start_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  helpers+=($!)
  wait_until "$helper_start_ms" "openbox did not start" wm_running
}

# brisan's window on the screen, as X's window number.
find_window() {
  xdotool search --onlyvisible --name '^Spiralen - draaiend en fractaal$' 2>/dev/null | head -n 1
}

# The window as WINDOW, its place on the screen as X, Y, WIDTH and HEIGHT (device pixels), and the
# frame a window manager puts around it as LEFT, RIGHT, TOP and BOTTOM. xwininfo gives the place as
# it is under a frame too; xdotool's geometry would add the frame's offset once more.
place_window() {
  local info extents
  WINDOW=$(find_window)
  [ -n "$WINDOW" ] || return 1
  info=$(xwininfo -id "$WINDOW" 2>/dev/null) || return 1
  X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
  WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
  HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
  LEFT=0 RIGHT=0 TOP=0 BOTTOM=0
  extents=$(xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null |
    grep -o '[0-9]*, [0-9]*, [0-9]*, [0-9]*$')
  [ -z "$extents" ] || IFS=', ' read -r LEFT RIGHT TOP BOTTOM <<<"$extents"
  placed="${WIDTH}x$HEIGHT at $X,$Y (frame $LEFT $RIGHT $TOP $BOTTOM)"
}

# Clicks End, the bar's last control, in the window as place_window last found it; $1 device pixels
# make one pixel of Qt's (1 unless given).
click_end() {
  local scale=${1:-1}
  # End sits at 3396..4368 twips in the bar, 15 twips a pixel, the bar 372 twips high.
  xdotool mousemove $((X + 3900 * scale / 15)) $((Y + HEIGHT - 12 * scale)) click 1
}

# Waits for brisan to end within $1 ms of $2 and checks its status against $3. Each look is timed
# from before it is taken: a look that starts past the bound and still finds the program is what
# proves it late.
expect_end() {
  local bound=$1 from=$2 expected=$3 status=0 looked
  while looked=$(now) && kill -0 "$pid" 2>/dev/null; do
    [ "$looked" -lt $((from + bound)) ] || fail "brisan still runs $bound ms on"
    sleep 0.01
  done
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}
