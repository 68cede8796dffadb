#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real corvenal on a Wayland desktop without X: Debian's weston, its X11 backend running inside
# a private X server (scripts/with-xvfb) so that it has a seat, and corvenal started with DISPLAY
# unset.
#   wayland.sh CHECK PROGRAM
# CHECK is one of:
#   picture-then-space  the picture is shown, a key abandons it, SPACE ends the program (status 0);
#   no-seat             under weston's headless backend, which has no seat, SDL itself fails inside
#                       its start-up; the program must still end at once, never hang.
set -uo pipefail
check=$1 program=$2
work=$(mktemp -d)
pid= weston=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$weston" ] && kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($check): $*" >&2
  for log in stderr weston.log; do
    [ -s "$work/$log" ] && { echo "--- $log:" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}
now() { date +%s%3N; }

# Waits at most MS milliseconds for the program to end, failing with MESSAGE; its status in $status.
wait_for_end() {
  local deadline=$(($(now) + $1))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(now)" -lt "$deadline" ] || fail "$2"
    sleep 0.02
  done
  status=0
  wait "$pid" || status=$?
  pid=
}

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_weston() {
  weston "--backend=$1" --socket=wayland-test --width=1280 --height=960 --idle-time=0 \
    >"$work/weston.log" 2>&1 &
  weston=$!
  for _ in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/wayland-test" ] && return 0
    sleep 0.05
  done
  fail "weston did not start"
}
start_program() {
  env -u DISPLAY WAYLAND_DISPLAY=wayland-test SDL_AUDIODRIVER=dummy "$program" --print-seeds \
    >"$work/seeds" 2>"$work/stderr" &
  pid=$!
}

# The standard PC palette: weston's own panel and background hold other colours.
palette=" #000000 #0000AA #00AA00 #00AAAA #AA0000 #AA00AA #AA5500 #AAAAAA #555555 #5555FF #55FF55
 #55FFFF #FF5555 #FF55FF #FFFF55 #FFFFFF "
# Whether weston's output, an X window of the private server, shows corvenal alone: something else
# than black, and nothing but the palette's colours.
picture_shown() {
  import -window root "$work/screen.png" 2>/dev/null || return 1
  local colours colour
  colours=$(convert "$work/screen.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
  [ "$(echo "$colours" | sort -u | wc -l)" -gt 1 ] || return 1
  for colour in $colours; do
    [[ "${palette//$'\n'/ }" == *" $colour "* ]] || return 1
  done
}

case $check in
  picture-then-space)
    start_weston x11-backend.so
    start_program
    deadline=$(($(now) + 10000))
    until picture_shown; do
      kill -0 "$pid" 2>/dev/null || fail "the program ended before it showed anything"
      [ "$(now)" -lt "$deadline" ] || fail "nothing shown 10 s after the start"
      sleep 0.1
    done
    sleep 1
    output=$(xdotool search --class weston 2>/dev/null | head -1)
    [ -n "$output" ] || fail "no weston window in the X server"
    # The pictures begin once the title screen has taken a key, as their seed lines tell. On a
    # loaded machine the program's surface may lose the keyboard while weston starts up (its
    # on-screen keyboard comes late): a click on the surface gives it back, and the key is typed
    # again until the pictures begin (a second one only abandons a picture).
    deadline=$(($(now) + 10000))
    until grep -q '^picture 1 ' "$work/seeds"; do
      kill -0 "$pid" 2>/dev/null || fail "the program ended at a key other than SPACE"
      [ "$(now)" -lt "$deadline" ] || fail "no picture began within 10 s of typing a key"
      xdotool windowfocus --sync "$output" mousemove --window "$output" 640 480 click 1 key x
      sleep 0.5
    done
    deadline=$(($(now) + 10000))
    until picture_shown; do
      [ "$(now)" -lt "$deadline" ] || fail "the picture is black after a key"
      sleep 0.1
    done
    xdotool windowfocus --sync "$output" mousemove --window "$output" 640 480 click 1 key space
    wait_for_end 10000 "the program was still running 10 s after SPACE"
    [ "$status" -eq 0 ] || fail "exit status $status after SPACE"
    ;;
  no-seat)
    start_weston headless-backend.so
    start_program
    wait_for_end 5000 "the program hangs without a seat"
    [ "$status" -ne 0 ] || fail "the program ended with status 0 without a seat"
    ;;
  *)
    fail "no such check"
    ;;
esac
