#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real corvenal while another X client works against its window, in a private X server
# (scripts/with-xvfb):
#   hostile_clients.sh CHECK PROGRAM
# CHECK is one of:
#   largest-window   resized to the X maximum: memory stays bounded and SPACE still ends it;
#   unmap-map-storm  unmapped and mapped again and again, no window manager: SPACE still ends it;
#   minimise-storm   minimised and restored again and again under openbox: SPACE still ends it.
# The time SPACE takes is counted until the window is gone; the program's exit is checked too.
set -uo pipefail
check=$1 program=$2
work=$(mktemp -d)
pid= helper=
cleanup() {
  [ -n "$helper" ] && kill "$helper" 2>/dev/null
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# SPACE acts within a fifth of a second at any size and within 0.3 s during a storm; the limits
# below leave room for the sanitizers and a loaded machine.
space_limit_ms=800 storm_space_limit_ms=1000
# The window's pixels are bounded by 2^25 (128 MiB); with the program's own memory and the
# sanitizers' shadow, well under this.
largest_resident_kb=600000

fail() {
  echo "FAIL ($check): $*" >&2
  [ -s "$work/stderr" ] && { echo "--- the program's standard error:" >&2; cat "$work/stderr" >&2; }
  exit 1
}
now() { date +%s%3N; }

start_program() {
  "$program" 2>"$work/stderr" &
  pid=$!
  for _ in $(seq 1 100); do
    window=$(xdotool search --name '^corvenal$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no corvenal window"
  sleep 1
  xdotool key --window "$window" x  # past the title screen, into the pictures
  sleep 0.5
}

# Sends SPACE to the window and checks that it is gone within $1 ms and that the program ends
# with status 0.
expect_space_ends_it() {
  local sent took
  sent=$(now)
  xdotool key --window "$window" space
  while xwininfo -id "$window" >/dev/null 2>&1; do
    [ $(($(now) - sent)) -gt 5000 ] && fail "the window was still there 5 s after SPACE"
    sleep 0.01
  done
  took=$(($(now) - sent))
  [ "$took" -le "$1" ] || fail "SPACE took $took ms to end the program (limit $1 ms)"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit status $status after SPACE"
  echo "$check: SPACE ended the program in $took ms"
}

# Unmaps and maps the window, or minimises and restores it, for as long as the program runs.
storm() {
  while kill -0 "$pid" 2>/dev/null; do
    xdotool "$1" "$window" 2>/dev/null
    xdotool "$2" "$window" 2>/dev/null
  done
}

case $check in
  largest-window)
    start_program
    xdotool windowsize "$window" 32767 32767
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended at the largest size"
    resident=$(ps -o rss= -p "$pid")
    [ "$resident" -le "$largest_resident_kb" ] ||
      fail "$resident kB resident at 32767x32767 (limit $largest_resident_kb kB)"
    expect_space_ends_it "$space_limit_ms"
    ;;
  unmap-map-storm)
    start_program
    storm windowunmap windowmap 2>/dev/null &
    helper=$!
    sleep 1
    expect_space_ends_it "$storm_space_limit_ms"
    ;;
  minimise-storm)
    openbox >/dev/null 2>&1 &
    helper=$!
    sleep 1
    start_program
    storm windowminimize windowactivate 2>/dev/null &
    sleep 1
    expect_space_ends_it "$storm_space_limit_ms"
    ;;
  *)
    fail "no such check"
    ;;
esac
