#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# corvenal's seed lines in a pipe whose reader lets them down, in a private X server
# (scripts/with-xvfb):
#   corvenal_seed_readers.sh CHECK PROGRAM
# CHECK is one of:
#   reader-gone     the reader takes the first line and goes, as `corvenal --print-seeds | head -1`
#   reader-stalled  the reader never reads, as `corvenal --print-seeds | sleep 1000`, and the pipe
#                   is full before the first picture
# Either way the pictures go on, SPACE ends the program with status 0, and the program says once
# on standard error, under its own name, that its seed lines are dropped.
set -uo pipefail
check=$1 program=$2
work=$(mktemp -d)
pid="" reader=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$reader" ] && kill "$reader" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  [ -s "$work/stderr" ] && { echo "--- the program's standard error:" >&2; cat "$work/stderr" >&2; }
  exit 1
}
now() { date +%s%3N; }  # milliseconds
# Generous limits for a loaded machine: the program's start and title screen, and a picture.
readonly start_ms=20000 picture_ms=10000
dropped="$(basename "$program"): standard output is not being read; seed lines are dropped"

wait_until() {  # BOUND_MS MESSAGE COMMAND...: fails with MESSAGE unless COMMAND succeeds in time
  local deadline=$(($(now) + $1)) message=$2
  shift 2
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended: $message"
    [ "$(now)" -lt "$deadline" ] || fail "$message"
    sleep 0.05
  done
}
screen_drawn() {
  import -window root "$work/screen.png" 2>/dev/null &&
    [ "$(convert "$work/screen.png" -format '%[fx:maxima>0]' info:)" = 1 ]
}
told_dropped() { grep -qxF "$dropped" "$work/stderr"; }
reader_gone() { ! kill -0 "$reader" 2>/dev/null; }

mkfifo "$work/seeds"
case $check in
  reader-gone)
    head -n 1 <"$work/seeds" >"$work/first" &
    reader=$!
    ;;
  reader-stalled)
    # The test holds the pipe's reading end and never reads; the pipe is filled before the start,
    # so that no seed line finds room in it.
    exec 3<>"$work/seeds"
    dd if=/dev/zero of="$work/seeds" bs=4096 count=4096 oflag=nonblock status=none 2>/dev/null
    dd if=/dev/zero of="$work/seeds" bs=1 count=1 oflag=nonblock status=none 2>/dev/null &&
      fail "the pipe could not be filled"
    ;;
  *)
    fail "no such check"
    ;;
esac
"$program" --print-seeds >"$work/seeds" 2>"$work/stderr" 3>&- &
pid=$!
wait_until "$start_ms" "the title screen did not show" screen_drawn
# Ends the title screen: the first picture begins and tells its seed line.
xdotool key x
if [ "$check" = reader-gone ]; then
  wait_until "$start_ms" "the reader did not get the first picture's line" reader_gone
  grep -qx 'picture 1 seed [0-9]*' "$work/first" || fail "the reader got '$(cat "$work/first")'"
  # The next picture's line finds the reader gone.
  xdotool key x
fi
wait_until "$picture_ms" "nothing said that the seed lines are dropped" told_dropped
# The program draws on and still answers its keys.
wait_until "$picture_ms" "no picture was drawn" screen_drawn
xdotool key space
deadline=$(($(now) + 1000))
while kill -0 "$pid" 2>/dev/null; do
  [ "$(now)" -lt "$deadline" ] || fail "the program was still running 1 s after SPACE"
  sleep 0.02
done
wait "$pid"
status=$?
pid=""
[ "$status" = 0 ] || fail "exit status $status, expected 0"
[ "$(wc -l <"$work/stderr")" = 1 ] || fail "more than the one line on standard error"
echo "ok ($check)"
