#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# brisan's window at the mercy of another X client, in a private X server:
#   brisan_hostile_client.sh CASE BRISAN X_TEST_WINDOW
# CASE is one of:
#   destroyed  another client destroys the window in the middle of a rosette: brisan ends with
#              status 1 and one line
set -uo pipefail
case=$1 brisan=$2 x_test_window=$3
work=$(mktemp -d)
xvfb_pid="" pid=""
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case): $*" >&2
  [ -s "$work/stderr" ] && { echo "--- brisan's standard error:" >&2; cat "$work/stderr" >&2; }
  exit 1
}
now() { date +%s%3N; }  # milliseconds

readonly window_ms=30000
# A program that ends normally under the sanitizers also runs their leak check before it is gone.
readonly exit_check_ms=${BRISAN_EXIT_CHECK_MS:-0}

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$(($(now) + 30000))
until [ -s "$work/display" ]; do
  [ "$(now)" -lt "$deadline" ] || fail "Xvfb did not start"
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"

"$brisan" 2>"$work/stderr" &
pid=$!
deadline=$(($(now) + window_ms))
until window=$(xdotool search --onlyvisible --name '^Spiralen - draaiend en fractaal$' 2>/dev/null); do
  kill -0 "$pid" 2>/dev/null || fail "brisan ended before its window came up"
  [ "$(now)" -lt "$deadline" ] || fail "no window"
  sleep 0.05
done

# Teken, then Spiraal: a rosette in progress, pumping events after every phase.
draw_rosette() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key --clearmodifiers s
  sleep 0.5
}

# Waits for the program to end within $1 ms of $2 and checks its status against $3.
expect_end() {
  local bound=$1 from=$2 expected=$3 status=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(now)" -lt $((from + bound)) ] || fail "brisan still runs $bound ms on"
    sleep 0.01
  done
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}

case $case in
  destroyed)
    draw_rosette
    "$x_test_window" destroy "$window" || fail "the window could not be destroyed"
    expect_end $((500 + exit_check_ms)) "$(now)" 1
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "not one line on standard error"
    grep -qx 'brisan: the window was destroyed by another program' "$work/stderr" ||
      fail "not the line that says why"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "brisan_hostile_client $case: passed"
