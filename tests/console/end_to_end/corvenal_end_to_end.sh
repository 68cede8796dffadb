#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real corvenal as a user meets it, in a private X server (scripts/with-xvfb):
#   corvenal_end_to_end.sh CHECK PROGRAM REQUEST_CLOSE [LANGUAGE]
# CHECK is one of: picture-then-space, close-button, closed-streams, burst-then-space, sigterm, resize-and-flood, no-display,
# space-after-a-wait and space-after-a-wait-in-a-window,
# scaled-title (in a 1280x1024 screen), wide-screen (1920x1080), small-screen (512x300),
# huge-screen (8192x4608, more than the full screen draws on),
# title-screen (of the
# LANGUAGE English or Dutch, in a 640x480 screen so that the picture is shown 1:1).
set -uo pipefail
check=$1 program=$2 request_close=$3 language=${4:-English}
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
  "$program" "$@" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
}

# How many pictures have begun, by the seed lines of --print-seeds.
pictures_begun() { grep -c '^picture ' "$work/stdout"; }

# With waiting on, a key ends the wait at a complete picture and SPACE follows it a few
# milliseconds later, as a fast typist types them: the key starts one picture and the SPACE ends
# the program there.
space_after_a_wait() {
  local begun stable_since
  start_program --print-seeds "$@"
  wait_for_picture 10
  xdotool key x
  wait_for_title_to_go 10
  xdotool key Return
  # Each picture is drawn within moments, so once no picture has begun for a while, the one on the
  # screen waits for a key.
  begun=$(pictures_begun) stable_since=$(now)
  while before $((stable_since + 1500)); do
    sleep 0.1
    [ "$(pictures_begun)" = "$begun" ] || { begun=$(pictures_begun) stable_since=$(now); }
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting"
  done
  xdotool key --delay 5 a space
  expect_end 2 0
  [ "$(pictures_begun)" = $((begun + 1)) ] ||
    fail "$(($(pictures_begun) - begun)) pictures began after the wait, expected 1"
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

# Where the 640x480 picture lies on the screen: its whole scale factor and its top-left corner.
scale=1 left=0 top=0

# Colours (hex RRGGBB) in one 8x16 text cell of the last screenshot: ROW COLUMN, counted from 1.
cell_colours() {
  local x=$((left + ($2 - 1) * 8 * scale)) y=$((top + ($1 - 1) * 16 * scale))
  convert "$work/screen.png" -crop "$((8 * scale))x$((16 * scale))+$x+$y" +repage \
    -depth 8 -format %c histogram:info: | grep -o '#[0-9A-F]\{6\}' | tr -d '#' | sort -u | tr '\n' ' '
}

# The colour (hex RRGGBB) of one pixel of the last screenshot: X Y.
pixel_colour() {
  convert "$work/screen.png" -crop "1x1+$1+$2" -depth 8 -format %c histogram:info: |
    grep -o '#[0-9A-F]\{6\}' | tr -d '#'
}

expect_cell() {
  local colours
  colours=$(cell_colours "$1" "$2")
  [ "$colours" = "$3" ] || fail "the cell at row $1, column $2 holds colours $colours, expected $3"
}

# Waits at most $1 seconds until the title screen's prompt (row 27, column 28) is shown.
wait_for_prompt() {
  local deadline=$(($(now) + $1 * 1000))
  while before "$deadline"; do
    import -window root "$work/screen.png" 2>/dev/null &&
      [[ " $(cell_colours 27 28)" == *" 55FFFF "* || " $(cell_colours 27 28)" == *" FF55FF "* ]] &&
      return 0
    sleep 0.05
  done
  fail "no prompt $1 s after the start"
}

# Waits at most $1 seconds until the title screen's credits (row 24, yellow) are gone.
wait_for_title_to_go() {
  local deadline=$(($(now) + $1 * 1000))
  while before "$deadline"; do
    import -window root "$work/screen.png" 2>/dev/null &&
      [[ " $(cell_colours 24 27)" != *" FFFF55 "* ]] && return 0
    sleep 0.05
  done
  fail "the title screen was still up $1 s later"
}

# Waits at most $1 seconds for the program to end, then checks its exit status is $2.
expect_end() {
  local deadline status
  # The sanitizer build's leak check at exit comes on top (VOLUTRIX_EXIT_CHECK_MS).
  deadline=$(($(now) + $1 * 1000 + ${VOLUTRIX_EXIT_CHECK_MS:-0}))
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
    wait_for_picture 10
    # The first key ends the title screen at its next look; then the spirals take over.
    xdotool key x
    wait_for_title_to_go 10
    xdotool key space
    expect_end 1 0
    # An ordinary run has nothing to say, also on a machine without a sound card.
    [ -s "$work/stderr" ] && fail "the program wrote to standard error"
    ;;
  close-button)
    # In the middle of the spirals.
    start_program
    wait_for_picture 10
    xdotool key x
    wait_for_title_to_go 10
    "$request_close" corvenal || fail "no corvenal window to close"
    expect_end 1 0
    ;;
  closed-streams)
    # Started without standard output and error, and with SDL writing every event to standard
    # error: nothing written there may reach the display connection.
    started=$(now)
    SDL_EVENT_LOGGING=1 "$program" >&- 2>&- &
    pid=$!
    wait_for_picture 10
    xdotool key x
    wait_for_title_to_go 10
    xdotool key space
    expect_end 1 0
    ;;
  burst-then-space)
    # More keys than the key queue holds, typed on the title screen during its jingle, when
    # nothing takes them; the SPACE typed after them still ends the program.
    start_program
    wait_for_picture 10
    xdotool type --delay 1 "$(printf 'qwertyuiopasdfghjklzxcvbnm%.0s' {1..4})"
    xdotool key space
    expect_end 3 0
    ;;
  sigterm)
    # On the title screen, during its jingle or prompt.
    start_program
    wait_for_picture 10
    kill -TERM "$pid"
    expect_end 1 0
    ;;
  title-screen)
    start_program
    wait_for_prompt 10
    # Each text in its cells and colour, nothing in the cells before it; the title's length tells
    # the languages apart (English ends in column 44, Dutch in 46).
    expect_cell 6 20 "000000 "
    expect_cell 6 21 "000000 55FFFF "
    expect_cell 8 21 "000000 00AAAA "
    expect_cell 12 6 "000000 AAAAAA "
    expect_cell 24 26 "000000 "
    expect_cell 24 27 "000000 FFFF55 "
    if [ "$language" = Dutch ]; then expect_cell 6 46 "000000 55FFFF "; else expect_cell 6 45 "000000 "; fi
    # The ring: its last dot (colour 9) over its first on the right, the second (13) just below.
    [ "$(pixel_colour 352 328)" = 5555FF ] || fail "no light blue dot at the ring's start"
    [ "$(pixel_colour 352 331)" = FF55FF ] || fail "no light magenta second dot"
    xdotool key x
    wait_for_title_to_go 10
    xdotool key space
    expect_end 1 0
    ;;
  resize-and-flood)
    # Squeezed to a few pixels, stretched far past the screen, then a flood of keys: the program
    # keeps drawing and still ends at SPACE.
    start_program
    wait_for_picture 10
    xdotool key x
    wait_for_title_to_go 10
    window=$(xdotool search --name '^corvenal$' | head -1)
    [ -n "$window" ] || fail "no corvenal window"
    xdotool windowsize "$window" 3 2
    xdotool windowsize "$window" 5000 4000
    xdotool windowsize "$window" 640 480
    xdotool type --delay 1 "$(printf 'abcdefghijklmnopqrstuvwxyz%.0s' {1..12})"
    kill -0 "$pid" 2>/dev/null || fail "the program ended during the flood"
    started=$(now)
    wait_for_picture 10
    xdotool key space
    expect_end 2 0
    ;;
  scaled-title)
    # On a 1280x1024 screen the picture is shown twice as large, centred between black borders.
    scale=2 left=0 top=32
    start_program
    wait_for_prompt 10
    expect_cell 24 26 "000000 "
    expect_cell 24 27 "000000 FFFF55 "
    expect_cell 6 21 "000000 55FFFF "
    [ "$(convert "$work/screen.png" -crop 1280x32+0+0 -format '%[fx:maxima]' info:)" = 0 ] ||
      fail "the border above the picture is not black"
    xdotool key space  # ends the title screen, not the program
    wait_for_title_to_go 10
    xdotool key space
    expect_end 1 0
    ;;
  wide-screen)
    # On a 1920x1080 screen the picture is shown twice as large, between black borders at the
    # sides.
    scale=2 left=320 top=60
    start_program
    wait_for_prompt 10
    expect_cell 6 21 "000000 55FFFF "
    expect_cell 24 27 "000000 FFFF55 "
    for border in 320x1080+0+0 320x1080+1600+0; do
      [ "$(convert "$work/screen.png" -crop "$border" -format '%[fx:maxima]' info:)" = 0 ] ||
        fail "the border $border beside the picture is not black"
    done
    xdotool key space  # ends the title screen, not the program
    wait_for_title_to_go 10
    xdotool key space
    expect_end 1 0
    ;;
  small-screen)
    # On a 512x300 screen the picture is shrunk by 0.625 to 400x300, between black borders at the
    # sides: the title's light cyan lies where its cells are shrunk to, and the borders stay black.
    start_program
    wait_for_picture 10
    deadline=$(($(now) + 10000))
    until import -window root "$work/screen.png" 2>/dev/null &&
      convert "$work/screen.png" -crop 120x10+156+50 +repage -depth 8 -format %c histogram:info: |
      grep -q '#55FFFF'; do
      before "$deadline" || fail "no title in the shrunk picture"
      sleep 0.05
    done
    for border in 56x300+0+0 56x300+456+0; do
      [ "$(convert "$work/screen.png" -crop "$border" -format '%[fx:maxima]' info:)" = 0 ] ||
        fail "the border $border beside the picture is not black"
    done
    # The title screen takes the first SPACE and throws it away; the first picture reads the second.
    xdotool key space space
    expect_end 3 0
    ;;
  space-after-a-wait)
    space_after_a_wait
    ;;
  space-after-a-wait-in-a-window)
    space_after_a_wait --window
    ;;
  huge-screen)
    # The full screen, scaled or sharp, would take more memory than the program allows itself: it
    # says so in one line; a window of its own still shows the pictures.
    for way in "" --sharp; do
      start_program $way
      expect_end 10 1
      [ "$(wc -l <"$work/stderr")" = 1 ] || fail "expected one line on standard error ($way)"
      grep -q "^corvenal: cannot open the display: the screen's 8192x4608 pixels are more than" \
        "$work/stderr" || fail "unexpected message ($way)"
    done
    start_program --window
    # Each look at a screen this large takes long on a loaded machine.
    wait_for_picture 30
    # The title screen takes the first SPACE and throws it away; the first picture reads the second.
    xdotool key space space
    expect_end 3 0
    ;;
  no-display)
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(wc -l <"$work/stderr")" = 1 ] || fail "expected one line on standard error"
    # Each program speaks with its own name.
    grep -q "^$(basename "$program"): cannot open the display: ." "$work/stderr" ||
      fail "unexpected message"
    [ -s "$work/stdout" ] && fail "unexpected output on standard output"
    ;;
  *)
    fail "no such check"
    ;;
esac
echo "ok ($check)"
