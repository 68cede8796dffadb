#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# brisan's window at the mercy of another X client, in a private X server:
#   brisan_hostile_client.sh CASE BRISAN X_TEST_WINDOW
# CASE is one of:
#   destroyed  another client destroys the window in the middle of a rosette: brisan ends with
#              status 1 and one line
#   maximum    another client resizes the window to the X limit, 32767x32767, mid-rosette: the
#              window comes back within the screen, memory stays within the stated bound, and
#              SIGTERM ends it within 0.2 s
#   unmapped   another client unmaps and maps the window again and again mid-rosette: End still
#              ends it within 0.2 s
#   clipboard-manager  a clipboard manager that never answers holds the selection manager's place:
#              after Copy picture, End still ends the program within half a second
#   clipboard-manager-saving  a clipboard manager that answers: after Copy picture and End, it has
#              taken the picture over, and the program has ended within half a second
# X_CLIPBOARD_MANAGER, the clipboard manager case's helper, comes fourth.
case=$1 brisan=$2 x_test_window=$3 x_clipboard_manager=${4:-}
# shellcheck source=tests/hostile/hostile_common.sh
. "$(dirname "$0")/hostile_common.sh"

readonly window_ms=30000 reaction_ms=200
# Once the window has been as large as the 1024x768 screen, a resize beyond it may cost no more
# than another picture and copy of the window at that size (4 bytes a pixel each), in kB.
readonly memory_bound_kb=$((2 * 4 * 1024 * 768 / 1024))

# Memory is the program's: AddressSanitizer's quarantine of freed blocks is not counted in.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0"

start_x
if [ "${case#clipboard-manager}" != "$case" ]; then
  manager_mode=silent
  [ "$case" = clipboard-manager ] || manager_mode=saving
  "$x_clipboard_manager" "$manager_mode" >"$work/manager" &
  helpers+=($!)
  wait_until "$helper_start_ms" "the clipboard manager did not start" grep -qx ready "$work/manager"
fi
"$brisan" 2>"$work/stderr" &
pid=$!
window_shows() {
  kill -0 "$pid" 2>/dev/null || fail "brisan ended before its window came up"
  window=$(find_window)
  [ -n "$window" ]
}
wait_until "$window_ms" "no window" window_shows

# Teken, then Spiraal: a rosette in progress, pumping events after every phase.
draw_rosette() {
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key --clearmodifiers alt+t
  sleep 0.5
  xdotool key --clearmodifiers s
  sleep 0.5
}

# Peak resident memory in kB.
peak_memory() { awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status"; }

# Clicks End, the bar's last control, and checks that the program ends within 0.2 s.
click_end_within_bound() {
  place_window || fail "no window to click in"
  click_end
  expect_end $((reaction_ms + exit_check_ms)) "$(now)" 0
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
  maximum)
    draw_rosette
    xdotool windowsize --sync "$window" 1024 768
    sleep 1
    before=$(peak_memory)
    xdotool windowsize "$window" 32767 32767
    sleep 2
    place_window || fail "no window after the resize"
    [ "$WIDTH" -le 1024 ] && [ "$HEIGHT" -le 768 ] || fail "the window stays ${WIDTH}x$HEIGHT"
    grown=$(($(peak_memory) - before))
    [ "$grown" -le "$memory_bound_kb" ] || fail "memory grew by $grown kB"
    kill -TERM "$pid"
    expect_end $((reaction_ms + exit_check_ms)) "$(now)" 0
    [ ! -s "$work/stderr" ] || fail "standard error is not empty"
    ;;
  unmapped)
    draw_rosette
    for _ in $(seq 20); do
      xdotool windowunmap "$window"
      xdotool windowmap "$window"
    done
    xdotool windowmap --sync "$window"
    click_end_within_bound
    [ ! -s "$work/stderr" ] || fail "standard error is not empty"
    ;;
  clipboard-manager | clipboard-manager-saving)
    # The drawing area's own menu, at the middle of the drawing; its second entry copies.
    place_window || fail "no window to copy from"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 3
    sleep 0.5
    xdotool key Down Down Return
    copied() { [ "$("$x_clipboard_manager" owner)" != 0x0 ]; }
    wait_until 10000 "the picture did not reach the clipboard" copied
    click_end
    ended=$(now)
    expect_end $((500 + exit_check_ms)) "$ended" 0
    if [ "$case" = clipboard-manager-saving ]; then
      saved() { grep -Eq '^saved [1-9][0-9]* bytes of image/png$' "$work/manager"; }
      wait_until 5000 "the clipboard manager did not take the picture over" saved
    fi
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "brisan_hostile_client $case: passed"
