#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# brisan started in a hostile environment, one case of the table in CMakeLists.txt:
#   brisan_hostile_start.sh CASE BRISAN
# Each case checks the exit status, the one line on standard error (none for a window that opens
# and is then ended by SIGTERM) and how long the program took: from its start for a program that
# ends by itself, from the signal for one that is ended.
case=$1 brisan=$2
# shellcheck source=tests/hostile/hostile_common.sh
. "$(dirname "$0")/hostile_common.sh"

# How long the program may take to refuse a start, and to end after a signal. A program that had
# its window ends normally, and under the sanitizers the end includes their leak check: the window
# must be gone within the bound, the process within the bound and that check's own allowance.
readonly refusal_ms=5000 signal_ms=500
# The program's own limit for its window to come up, and a margin for a loaded machine.
readonly window_limit_ms=15000 limit_margin_ms=5000

# A session bus that accepts every connection and never says a word.
start_silent_bus() {
  python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(64)
clients = []
while True:
    clients.append(server.accept()[0])
' "$work/bus" &
  helpers+=($!)
  wait_until "$helper_start_ms" "the silent bus did not start" test -S "$work/bus"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
}

start() {  # [PREFIX...]: starts brisan, prefixed by the given command
  started=$(now)
  "$@" "$brisan" 2>"$work/stderr" &
  pid=$!
}

window_up() { [ -n "$(find_window)" ]; }

# Until the window shows, or with `painted` until brisan itself counts it as up (its bar painted,
# which follows the exposure): a signal before that moment rightly gives status 1.
wait_for_window() {
  local deadline=$((started + window_limit_ms)) up=window_up
  [ "${1:-}" = painted ] && up=window_painted
  until "$up"; do
    kill -0 "$pid" 2>/dev/null || fail "brisan ended before its window came up"
    [ "$(now)" -lt "$deadline" ] || fail "no window within $window_limit_ms ms"
    sleep 0.05
  done
}

# The one line on standard error, matched against an extended regular expression.
expect_line() {
  local lines
  lines=$(wc -l <"$work/stderr")
  [ "$lines" -eq 1 ] || fail "$lines lines on standard error, expected one"
  grep -Eq "$1" "$work/stderr" || fail "standard error does not match: $1"
}

expect_silence() {
  [ ! -s "$work/stderr" ] || fail "standard error is not empty"
}

# Whether the program (not the shell before it) catches both SIGINT and SIGTERM: bits 2 and 15 of
# its mask of caught signals.
catches_signals() {
  local mask
  [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$(readlink -f "$brisan")" ] || return 1
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask & 0x4002) == 0x4002))
}

# After a signal to a program whose window is up: the window is gone within the bound.
expect_window_gone() {
  local signalled=$1 looked
  while looked=$(now) && window_up; do
    [ "$looked" -lt $((signalled + signal_ms)) ] || fail "the window still shows $signal_ms ms on"
    sleep 0.01
  done
}

# Whether the window shows its bar. The X server shows the window, and xdotool finds it, a moment
# before the program hears that it is exposed and counts it as up; Qt paints it only after that.
window_painted() {
  local window brightness
  window=$(find_window)
  [ -n "$window" ] || return 1
  # The bar's bottom rows: the toolkit's light grey once painted, black before.
  brightness=$(import -window "$window" -gravity south -crop 0x8+0+0 -colorspace Gray \
    -format '%[fx:int(100 * mean)]' info: 2>/dev/null) || return 1
  [ "${brightness:-0}" -ge 50 ]
}

# Whether the window, with its frame, lies within a screen of $1 x $2.
within_screen() {
  place_window &&
    [ $((X - LEFT)) -ge 0 ] && [ $((Y - TOP)) -ge 0 ] &&
    [ $((X + WIDTH + RIGHT)) -le "$1" ] && [ $((Y + HEIGHT + BOTTOM)) -le "$2" ]
}

# The window comes up within a screen of $1 x $2 (device pixels).
expect_fitted() {
  wait_for_window
  local deadline=$(($(now) + 5000))
  until within_screen "$1" "$2"; do
    [ "$(now)" -lt "$deadline" ] || fail "the window lies off the $1x$2 screen: $placed"
    sleep 0.1
  done
}

# The window comes up within a screen of $1 x $2 (device pixels, $3 of them a pixel of Qt's), and a
# click on End, wherever the window now lies, ends it: the bar is on the screen and works.
expect_within_screen() {
  expect_fitted "$1" "$2"
  click_end "${3:-1}"
  expect_end $((signal_ms + exit_check_ms)) "$(now)" 0
  expect_silence
}

# A signal to a program whose window is up ends it with status 0 and nothing to say.
signal_after_window() {
  kill "-$1" "$pid"
  local signalled
  signalled=$(now)
  expect_window_gone "$signalled"
  expect_end $((signal_ms + exit_check_ms)) "$signalled" 0
  expect_silence
}

case $case in
  no-display)
    start env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=
    expect_end "$refusal_ms" "$started" 1
    expect_line '^brisan: the window cannot be opened: could not connect to display$'
    ;;
  absent-display)
    start env -u WAYLAND_DISPLAY DISPLAY=:32000 QT_QPA_PLATFORM=
    expect_end "$refusal_ms" "$started" 1
    expect_line '^brisan: the window cannot be opened: could not connect to display :32000$'
    ;;
  no-screen)
    start env -u DISPLAY QT_QPA_PLATFORM=linuxfb:fb=/nonexistent
    expect_end "$refusal_ms" "$started" 1
    expect_line '^brisan: the window cannot be opened: no screen is available \(Qt.s platform "linuxfb"\)$'
    ;;
  nonsense-platform)
    start env QT_QPA_PLATFORM=nonsense
    expect_end "$refusal_ms" "$started" 1
    expect_line '^brisan: the window cannot be opened: Could not find the Qt platform plugin "nonsense"'
    ;;
  empty-platform)
    start_x
    start env QT_QPA_PLATFORM=
    wait_for_window painted
    signal_after_window TERM
    ;;
  closed-streams)
    # Qt complains of the missing runtime directory into whatever descriptor 2 has become.
    start_x
    started=$(now)
    env -u XDG_RUNTIME_DIR "$brisan" <&- >&- 2>&- &
    pid=$!
    wait_for_window painted
    kill -TERM "$pid"
    signalled=$(now)
    expect_window_gone "$signalled"
    expect_end $((signal_ms + exit_check_ms)) "$signalled" 0
    ;;
  sigint-with-window)
    start_x
    start
    wait_for_window painted
    signal_after_window INT
    ;;
  silent-bus | silent-bus-no-runtime-folder)
    # Without a runtime folder Qt warns of it first; the line still names the bus that holds it up.
    start_x
    start_silent_bus
    if [ "$case" = silent-bus ]; then start; else start env -u XDG_RUNTIME_DIR; fi
    expect_end $((window_limit_ms + limit_margin_ms)) "$started" 1
    expect_line "^brisan: the window did not come up within 15 seconds: the desktop's session bus does not answer \\(unix:path=$work/bus\\)\$"
    [ $(($(now) - started)) -ge "$window_limit_ms" ] || fail "gave up before its own limit"
    ;;
  silent-bus-sigterm)
    start_x
    start_silent_bus
    start
    sleep 1
    kill -TERM "$pid"
    expect_end "$signal_ms" "$(now)" 1
    expect_line '^brisan: ended by SIGTERM before the window came up$'
    ;;
  signal-at-every-moment)
    # From the first line of the program, where it starts to catch the signals (until then the
    # system's default ends it), to a window on the screen: before the window is up the program
    # ends with status 1 and says so, afterwards with status 0 and nothing to say.
    start_x
    for delay in 0 0.005 0.02 0.05 0.1 0.2 0.4 0.8 1.5 3; do
      for signal in TERM INT; do
        start
        until catches_signals; do
          kill -0 "$pid" 2>/dev/null || fail "brisan ended before it caught any signal"
          sleep 0.001
        done
        sleep "$delay"
        up=0
        window_painted && up=1
        kill "-$signal" "$pid"
        signalled=$(now)
        [ "$up" -eq 0 ] || expect_window_gone "$signalled"
        # Each look is timed from before it is taken: a look that starts past a bound and still
        # finds the program is what proves it late.
        alive_at=$signalled
        while looked=$(now) && kill -0 "$pid" 2>/dev/null; do
          alive_at=$looked
          [ "$looked" -lt $((signalled + signal_ms + exit_check_ms)) ] ||
            fail "SIG$signal after $delay s: still running $((signal_ms + exit_check_ms)) ms on"
          sleep 0.01
        done
        status=0
        wait "$pid" || status=$?
        pid=""
        # The window may come up between the look and the signal; the status tells which it was.
        case $status in
          0) expect_silence ;;
          1)
            [ "$up" -eq 0 ] || fail "SIG$signal after $delay s: status 1 with the window up"
            [ $((alive_at - signalled)) -lt "$signal_ms" ] ||
              fail "SIG$signal after $delay s: still running $((alive_at - signalled)) ms on"
            expect_line "^brisan: ended by SIG$signal before the window came up$"
            ;;
          *) fail "SIG$signal after $delay s: exit status $status" ;;
        esac
      done
    done
    ;;
  screen-640x480 | screen-320x200 | screen-640x480-wm | screen-320x200-wm)
    size=${case#screen-} size=${size%-wm}
    start_x "$size"
    [ "${case%-wm}" = "$case" ] || start_window_manager
    start
    expect_within_screen "${size%x*}" "${size#*x}"
    ;;
  scale-2-on-1280x1024 | scale-2-on-1280x1024-wm)
    start_x 1280x1024
    [ "${case%-wm}" = "$case" ] || start_window_manager
    start env QT_SCALE_FACTOR=2
    expect_within_screen 1280 1024 2
    ;;
  moved-by-user-wm)
    # The window is fitted once: where the user then drags it, partly off the screen, it stays, also
    # when it is minimised and shown again.
    start_x 640x480
    start_window_manager
    start
    expect_fitted 640 480
    xdotool windowmove --sync "$WINDOW" 300 200
    place_window
    moved="$X,$Y"
    [ $((Y + HEIGHT)) -gt 480 ] || fail "the move left the window on the screen: $placed"
    xdotool windowminimize --sync "$WINDOW"
    xdotool windowactivate --sync "$WINDOW"
    sleep 1
    place_window || fail "the window did not come back"
    [ "$X,$Y" = "$moved" ] || fail "the window moved from $moved to $X,$Y on its own"
    signal_after_window TERM
    ;;
  scale-half)
    start_x
    start env QT_SCALE_FACTOR=0.5
    expect_end "$refusal_ms" "$started" 1
    expect_line "^brisan: the window cannot be opened: Qt's scale factor 0.5 is below 1, where its controls cannot be drawn whole$"
    ;;
  eight-bit-display)
    start_x 1024x768 8
    start
    expect_end "$refusal_ms" "$started" 1
    expect_line '^brisan: the window cannot be opened: the display has 8-bit colour; brisan needs at least 16$'
    ;;
  low-memory)
    start_x
    start bash -c 'ulimit -v 100000 && exec "$0"'
    expect_end $((window_limit_ms + limit_margin_ms)) "$started" 1
    expect_line '^brisan: the window did not come up within 15 seconds: .*Thread creation error'
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "brisan_hostile_start $case: passed"
