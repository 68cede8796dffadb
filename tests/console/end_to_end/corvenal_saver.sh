#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# corvenal in a window that another program made, as a screensaver daemon runs it, in a private X
# server (scripts/with-xvfb):
#   corvenal_saver.sh CHECK PROGRAM X_TEST_WINDOW REQUEST_CLOSE RENDER
# CHECK is one of: small-window (150x100), large-window (4000x3000, in a screen as large),
# huge-window (32767x32767, in a 1280x1024 screen),
# preview-command (150x100), linger, window-destroyed, follows-resize, picture-stays, bad-window, daemon-environment, root-window, sharp (1920x1080,
# in a screen as large), display-lost (in each way of drawing); own-window and sharp-full-screen (1920x1080)
# (--window, in a 1280x1024 screen), which is no screensaver but a window of corvenal's own.
# RENDER (volutrix-render) draws the pictures that a seed gives, to compare the screen with.
set -uo pipefail
check=$1 program=$2 x_test_window=$3 request_close=$4 render=$5
thin_lines=$(dirname "$0")/thin_lines_past_the_frame.py
work=$(mktemp -d)
pid= creator= server=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$creator" ] && kill "$creator" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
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

# Makes a test window of the size $1 and sets $window to its id.
make_window() {
  coproc maker { exec "$x_test_window" create "$1"; }
  creator=$maker_PID
  read -r -t 10 window <&"${maker[0]}" || fail "no test window of $1"
}

# The seed lines, when asked for, go to $work/seeds.
start_program() {
  started=$(now)
  "$program" "$@" >"$work/seeds" 2>"$work/stderr" &
  pid=$!
}

# Waits at most 5 s for the program to begin its picture $1 (with --seed).
wait_for_picture_start() {
  local deadline=$(($(now) + 5000))
  until grep -q "^picture $1 seed " "$work/seeds"; do
    [ "$(now)" -lt "$deadline" ] || fail "picture $1 did not begin within 5 s"
    sleep 0.01
  done
}

# Whether the drawable $1 has anything but black in the area $2 (WxH+X+Y).
drawn_in() {
  import -window "$1" "$work/shot.png" &&
    [ "$(convert "$work/shot.png" -crop "$2" +repage -format '%[fx:maxima>0]' info:)" = 1 ]
}

# The distinct colours (hex RRGGBB) of the drawable $1 as it is now, one per line.
colours_of() {
  import -window "$1" "$work/shot.png" 2>/dev/null &&
    convert "$work/shot.png" -depth 8 -format %c histogram:info: | grep -o '#[0-9A-F]\{6\}' |
    tr -d '#' | sort -u
}

readonly palette="000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55
55FFFF FF5555 FF55FF FFFF55 FFFFFF"

# Waits until the drawable $1 shows a picture, at most 10 seconds after the start (or $2 seconds):
# colours besides black, each of them one of the palette's. The limit only tells a program that
# never draws from one that a loaded machine holds up.
wait_for_picture() {
  local deadline=$((started + ${2:-10} * 1000)) colours colour
  while [ "$(now)" -lt "$deadline" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it showed a picture"
    colours=$(colours_of "$1")
    if [ "$(echo "$colours" | grep -cv '^000000$')" -gt 0 ]; then
      for colour in $colours; do
        [[ " ${palette//$'\n'/ } " == *" $colour "* ]] || fail "colour $colour is not the palette's"
      done
      return 0
    fi
    sleep 0.05
  done
  fail "no picture in $1 within ${2:-10} s of the start"
}

# Whether the window $1 shows exactly one of the pictures in $work/picture-*.png, as far as it lies
# on the screen (a screenshot holds no more), and more of it than $2 (WxH).
shows_a_drawn_picture() {
  local picture shown
  import -window "$1" "$work/shot.png" || return 1
  shown=$(identify -format %wx%h "$work/shot.png") || return 1
  ((${shown%x*} > ${2%x*} && ${shown#*x} > ${2#*x})) || return 1
  for picture in "$work"/picture-*.png; do
    [ "$(compare -metric AE "$work/shot.png" "$picture[$shown+0+0]" null: 2>&1)" = 0 ] && return 0
  done
  return 1
}

# The first pictures of this seed run past the 640x480 frame on a 16:9 screen, on both sides, and
# reach every quarter of a 4:3 one.
readonly seed=14

# Waits at most 10 s until the drawable $1 (1920x1080, or $2x$3) shows a sharp picture whose arms
# run past the 640x480 frame (scaled: the central 1440x1080, or its columns $4 to $5).
wait_for_sharp_picture() {
  local deadline=$(($(now) + 10000)) size=${2:-1920}x${3:-1080}
  until import -window "$1" "$work/shot.png" &&
    convert "$work/shot.png" -depth 8 rgb:"$work/shot.rgb" &&
    python3 "$thin_lines" "$work/shot.rgb" "${2:-1920}" "${3:-1080}" "${4:-240}" "${5:-1680}"; do
    [ "$(now)" -lt "$deadline" ] ||
      fail "no $size picture of thin lines reaching past the central 640x480 frame within 10 s"
    sleep 0.2
  done
}

# Waits at most $1 milliseconds for the program to end, then checks its exit status is $2.
expect_end() {
  # The sanitizer build's leak check at exit comes on top (VOLUTRIX_EXIT_CHECK_MS).
  local deadline=$(($(now) + $1 + ${VOLUTRIX_EXIT_CHECK_MS:-0})) status
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(now)" -lt "$deadline" ] || fail "the program was still running $1 ms later"
    sleep 0.01
  done
  wait "$pid"
  status=$?
  pid=
  [ "$status" = "$2" ] || fail "exit status $status, expected $2"
}

expect_quiet() {
  [ -s "$work/stderr" ] && fail "the program wrote to standard error"
  return 0
}

case $check in
  small-window)
    # The size of the settings dialog's preview; SIGTERM is how the daemon ends a mode.
    make_window 150x100
    start_program --window-id "$window"
    wait_for_picture "$window"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  large-window)
    make_window 4000x3000
    start_program -window-id "$((window))"
    wait_for_picture "$window" 10
    kill -INT "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  huge-window)
    # The largest window X allows, on a screen of 1280x1024: the pictures in the part on the
    # screen, the memory of that part, and SIGTERM as soon heeded as anywhere. The screen is looked
    # at, not the window, whose whole picture would take gigabytes.
    make_window 32767x32767
    start_program --window-id "$window"
    wait_for_picture root
    peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    # The sanitizers' own memory comes on top of the program's; a window drawn whole takes 1 GiB.
    ((peak < 400 * 1024)) || fail "the program took $((peak / 1024)) MiB"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  preview-command)
    # The daemon's settings dialog starts the mode's own command line (-root) with -window-id added
    # for its preview pane, and X programs' options besides: the window it names wins.
    make_window 150x100
    start_program -root -install -visual default -window-id "$window"
    wait_for_picture "$window"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  linger)
    # A complete picture stays as long as it is told, and SIGTERM still ends that wait at once.
    make_window 320x240
    start_program -window-id "$window" -linger 30 -seed "$seed"
    wait_for_picture_start 1
    wait_for_picture "$window"
    sleep 3
    [ "$(grep -c '^picture ' "$work/seeds")" = 1 ] || fail "a second picture began within 30 s"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  window-destroyed)
    make_window 320x240
    start_program --window-id "$window"
    wait_for_picture "$window"
    "$x_test_window" destroy "$window" || fail "could not destroy the window"
    expect_end 500 0
    expect_quiet
    ;;
  follows-resize)
    # Grown in the middle of the pictures, the window shows the picture of the moment anew at its
    # new size, pixel for pixel as a second program draws that picture of the seed in a window of
    # that size from the start. Each program is stopped for its screenshot, so that the picture
    # stays however slow the machine; a look at a picture that went by is made again.
    make_window 1280x720
    start_program --window-id "$window" --seed "$seed"
    for picture in 1 2 3 4 5 6; do
      until [ "$(grep -c '^picture ' "$work/seeds")" -ge "$picture" ]; do sleep 0.01; done
      sleep 0.2
      kill -STOP "$pid"
      [ "$(grep -c '^picture ' "$work/seeds")" = "$picture" ] &&
        import -window "$window" "$work/fresh-$picture.png"
      kill -CONT "$pid"
    done
    kill -TERM "$pid"
    expect_end 500 0
    kill "$creator" 2>/dev/null
    make_window 320x240
    start_program --window-id "$window" --seed "$seed"
    wait_for_picture "$window"
    matched=
    for _ in $(seq 10); do
      shown=$(grep -c '^picture ' "$work/seeds")
      ((shown <= 6)) || break
      xdotool windowsize "$window" 320 240
      xdotool windowsize "$window" 1280 720
      sleep 0.2
      kill -STOP "$pid"
      if [ "$(grep -c '^picture ' "$work/seeds")" = "$shown" ] && [ -f "$work/fresh-$shown.png" ] &&
        import -window "$window" "$work/grown.png" &&
        [ "$(compare -metric AE "$work/grown.png" "$work/fresh-$shown.png" null: 2>&1)" = 0 ]; then
        matched=$shown
      fi
      kill -CONT "$pid"
      [ -n "$matched" ] && break
    done
    [ -n "$matched" ] ||
      fail "the grown window never showed its picture as it is drawn at 1280x720 from the start"
    kill -TERM "$pid"
    expect_end 500 0
    ;;
  picture-stays)
    # Each complete picture stays a second before the next begins: five stays lie between the
    # beginnings of the first and the sixth picture, as the program tells them in its seed lines,
    # each timed as it is read (the first may be read late, which shortens the span).
    make_window 320x240
    started=$(now)
    "$program" --window-id "$window" --seed "$seed" \
      > >(while IFS= read -r line; do echo "$(now) $line"; done >"$work/seeds") 2>"$work/stderr" &
    pid=$!
    deadline=$(($(now) + 30000))
    until [ "$(grep -c ' picture 6 seed ' "$work/seeds")" = 1 ]; do
      [ "$(now)" -lt "$deadline" ] || fail "picture 6 did not begin within 30 s"
      kill -0 "$pid" 2>/dev/null || fail "the program ended"
      sleep 0.05
    done
    first=$(awk '$3 == 1 {print $1}' "$work/seeds") sixth=$(awk '$3 == 6 {print $1}' "$work/seeds")
    (( sixth - first >= 4000 )) ||
      fail "pictures 1 to 6 began within $((sixth - first)) ms, not five stays of a second"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  bad-window)
    # A window that was there and is gone, and a number that never was a window.
    make_window 10x10
    "$x_test_window" destroy "$window"
    for id in "$window" 4294967295; do
      start_program --window-id "$id"
      expect_end 2000 1
      [ "$(wc -l <"$work/stderr")" = 1 ] || fail "expected one line on standard error for $id"
      grep -q "^corvenal: .*window" "$work/stderr" || fail "unexpected message for $id"
    done
    ;;
  daemon-environment)
    # The daemon names its window in the environment and asks for the root window.
    make_window 400x300
    XSCREENSAVER_WINDOW=$window start_program -root
    wait_for_picture "$window"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  root-window)
    env -u XSCREENSAVER_WINDOW "$program" --root 2>"$work/stderr" &
    pid=$! started=$(now)
    wait_for_picture root
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  sharp)
    # The pictures at the window's own resolution: lines one pixel wide rather than blocks of 2x2,
    # and arms that run on past the 640x480 frame (scaled: the central 1440x1080) to the edges.
    make_window 1920x1080
    start_program --window-id "$window" --seed "$seed"
    wait_for_picture "$window" 10
    wait_for_sharp_picture "$window"
    kill -TERM "$pid"
    expect_end 500 0
    expect_quiet
    ;;
  sharp-full-screen)
    # --sharp on the full screen: the title screen as ever, then sharp pictures.
    start_program --sharp --seed "$seed"
    # The pictures begin once the title screen has taken a key, as their seed lines tell; a key
    # typed before its window is up is lost, which on a loaded machine may take a while, so the
    # key is typed again until they begin (a second one only abandons a picture).
    deadline=$(($(now) + 10000))
    until grep -q '^picture 1 ' "$work/seeds"; do
      kill -0 "$pid" 2>/dev/null || fail "the program ended at a key other than SPACE"
      [ "$(now)" -lt "$deadline" ] || fail "no picture began within 10 s of typing a key"
      xdotool key x
      sleep 0.5
    done
    wait_for_sharp_picture root
    xdotool key space
    expect_end 1000 0
    ;;
  display-lost)
    # A display server of its own, ended under the program, whichever way it draws: one line,
    # status 1, and no lingering once the server is gone.
    for way in window-id root own-window full-screen; do
      mkfifo "$work/display"
      Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
      server=$!
      read -r -t 30 number <"$work/display" || fail "the second X server did not start"
      rm "$work/display"
      case $way in
        window-id)
          DISPLAY=:$number make_window 320x240
          DISPLAY=:$number start_program --window-id "$window"
          ;;
        root) DISPLAY=:$number start_program --root ;;
        own-window) DISPLAY=:$number start_program --window ;;
        full-screen) DISPLAY=:$number start_program ;;
      esac
      DISPLAY=:$number wait_for_picture "${window:-root}"
      kill "$server"
      wait "$server"
      server=
      # Timed from the server's end, which a loaded machine may bring well after the signal; the
      # program notices it within moments, and only a hang takes this long.
      expect_end 5000 1
      [ "$(wc -l <"$work/stderr")" = 1 ] || fail "expected one line on standard error ($way)"
      grep -q '^corvenal: lost the connection to the display$' "$work/stderr" ||
        fail "unexpected message ($way)"
      [ -n "$creator" ] && { kill "$creator" 2>/dev/null; wait "$creator" 2>/dev/null; }
      creator= window=
    done
    ;;
  own-window)
    # The largest whole multiple of 640x480 within four fifths of the screen; the title screen
    # first, then the pictures; a resize as the second picture begins, after which the window
    # shows that picture (or, on a slow machine, the next one) exactly as it is drawn at twice the
    # size; then the close button.
    for picture in 2 3; do
      "$render" --seed "$seed" --picture "$picture" --style exact --size 1280x960 \
        --output "$work/picture-$picture.png" || fail "volutrix-render could not draw picture $picture"
    done
    start_program --window --seed "$seed"
    window=
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --name '^corvenal$' | head -1)
      [ -n "$window" ] && break
      sleep 0.02
    done
    [ -n "$window" ] || fail "no corvenal window"
    wait_for_picture "$window"
    geometry=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    [ "$geometry" = 640x480 ] || fail "the window is $geometry, expected 640x480"
    xdotool key --window "$window" x
    wait_for_picture_start 2
    xdotool windowsize "$window" 1280 960
    deadline=$(($(now) + 5000))
    until shows_a_drawn_picture "$window" 640x480; do
      [ "$(now)" -lt "$deadline" ] ||
        fail "the grown window did not show picture 2 or 3 of seed $seed at twice the size"
      sleep 0.05
    done
    "$request_close" corvenal || fail "no corvenal window to close"
    expect_end 1000 0
    ;;
  *)
    fail "no such check"
    ;;
esac
echo "ok ($check)"
