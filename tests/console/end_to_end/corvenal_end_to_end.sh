#!/usr/bin/env bash
# The real corvenal as a user meets it, in a private X server (scripts/with-xvfb):
#   corvenal_end_to_end.sh CHECK PROGRAM REQUEST_CLOSE
# CHECK is one of: picture-then-space, close-button, sigterm, no-display.
set -uo pipefail
check=$1 program=$2 request_close=$3
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  [ -s "$work/stderr" ] && { echo "--- the program's standard error:" >&2; cat "$work/stderr" >&2; }
  exit 1
}
# Times in milliseconds.
now() { date +%s%3N; }
before() { [ "$(now)" -lt "$1" ]; }

start_program() {
  started=$(now)
  "$program" 2>"$work/stderr" &
  pid=$!
}

# Waits until the screen shows anything but black, at most $1 seconds after the start.
wait_for_picture() {
  local deadline
  deadline=$((started + $1 * 1000))
  while before "$deadline"; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it showed a picture"
    import -window root "$work/screen.png" 2>/dev/null &&
      [ "$(convert "$work/screen.png" -format '%[fx:maxima>0]' info:)" = 1 ] && return 0
    sleep 0.05
  done
  fail "the screen stayed black for $1 s after the start"
}

# Waits at most $1 seconds for the program to end, then checks its exit status is $2.
expect_end() {
  local deadline status
  deadline=$(($(now) + $1 * 1000))
  while kill -0 "$pid" 2>/dev/null; do
    before "$deadline" || fail "the program was still running $1 s later"
    sleep 0.02
  done
  wait "$pid"
  status=$?
  pid=
  [ "$status" = "$2" ] || fail "exit status $status, expected $2"
}

case $check in
  picture-then-space)
    start_program
    wait_for_picture 2
    xdotool key space
    expect_end 1 0
    ;;
  close-button)
    start_program
    wait_for_picture 2
    "$request_close" corvenal || fail "no corvenal window to close"
    expect_end 1 0
    ;;
  sigterm)
    start_program
    wait_for_picture 2
    kill -TERM "$pid"
    expect_end 1 0
    ;;
  no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "expected one line on standard error"
    grep -q '^corvenal: cannot open the display: .' "$work/stderr" || fail "unexpected message"
    [ -s "$work/stdout" ] && fail "unexpected output on standard output"
    ;;
  *)
    fail "no such check"
    ;;
esac
echo "ok ($check)"
