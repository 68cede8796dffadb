#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# brisan's seed lines in a pipe whose reader lets them down, in a private X server:
#   brisan_seed_readers.sh CASE BRISAN
# CASE is one of:
#   stalled-end      the reader never reads, as `brisan --print-seeds | sleep 1000`, and the pipe is
#                    full before the start: with fractal pictures going, End ends brisan at once
#   stalled-sigterm  the same, ended by SIGTERM
#   reader-gone      the reader takes the first line and goes, as `brisan --print-seeds | head -1`:
#                    the pictures go on, and End ends brisan at once
# Each time brisan ends with status 0 and says once, on standard error, that its seed lines are
# dropped.
case=$1 brisan=$2
# shellcheck source=tests/hostile/hostile_common.sh
. "$(dirname "$0")/hostile_common.sh"

readonly window_ms=30000 picture_ms=20000 end_ms=500
readonly dropped="brisan: standard output is not being read; seed lines are dropped"

start_x
mkfifo "$work/seeds"
case $case in
  stalled-*)
    # The test holds the pipe's reading end and never reads; the pipe is filled before the start,
    # so that no seed line finds room in it.
    exec 3<>"$work/seeds"
    dd if=/dev/zero of="$work/seeds" bs=4096 count=4096 oflag=nonblock status=none 2>/dev/null
    dd if=/dev/zero of="$work/seeds" bs=1 count=1 oflag=nonblock status=none 2>/dev/null &&
      fail "the pipe could not be filled"
    ;;
  reader-gone)
    head -n 1 <"$work/seeds" >"$work/first" &
    reader=$!
    helpers+=("$reader")
    ;;
  *)
    fail "no such case"
    ;;
esac
"$brisan" --print-seeds >"$work/seeds" 2>"$work/stderr" 3>&- &
pid=$!
running() { kill -0 "$pid" 2>/dev/null || fail "brisan ended"; }
window_shows() { running && window=$(find_window) && [ -n "$window" ]; }
wait_until "$window_ms" "no window" window_shows

# Teken, then Volutrixaal: fractal pictures one after another, each telling its line as it begins.
menu_open() { [ "$(xdotool search --onlyvisible --class brisan 2>/dev/null | wc -l)" -gt 1 ]; }
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --clearmodifiers alt+t
wait_until "$window_ms" "the Teken menu did not open" menu_open
xdotool key --clearmodifiers v

told_dropped() { running && grep -qxF "$dropped" "$work/stderr"; }
reader_gone() { running && ! kill -0 "$reader" 2>/dev/null; }
if [ "$case" = reader-gone ]; then
  wait_until "$picture_ms" "the reader did not get the first picture's line" reader_gone
  grep -Eqx 'picture 1 seed [0-9]+ draws [0-9]+ branching [0-9]+ resolution [0-9]+ size [0-9]+x[0-9]+' \
    "$work/first" || fail "the reader got '$(cat "$work/first")'"
fi
# The next picture's line finds no room, or no reader.
wait_until "$picture_ms" "nothing said that the seed lines are dropped" told_dropped

if [ "$case" = stalled-sigterm ]; then
  kill -TERM "$pid"
else
  place_window || fail "no window to click in"
  click_end
fi
expect_end $((end_ms + exit_check_ms)) "$(now)" 0
[ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "more than the one line on standard error"
echo "ok ($case)"
