#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# brisan on a Wayland desktop without X: weston, with its X11 backend inside a private X server
# (which gives it a seat), and DISPLAY unset for brisan.
#   brisan_wayland.sh CASE BRISAN
# CASE is one of:
#   runs            the window comes up through Qt's Wayland platform; SIGTERM ends it, status 0
#   without-plugin  Qt's Wayland platform is missing: one line saying what to install, status 1
case=$1 brisan=$2
# shellcheck source=tests/hostile/hostile_common.sh
. "$(dirname "$0")/hostile_common.sh"
readonly limit_ms=30000 signal_ms=500
failure_logs=("$work/weston.log")

start_x 1280x1024
# Weston's output is a 1024x768 window at the top-left of the X screen.
weston --backend=x11-backend.so --socket=wayland-volutrix --width=1024 --height=768 \
  >"$work/weston.log" 2>&1 &
helpers+=($!)
wait_until "$limit_ms" "weston did not start" test -S "$XDG_RUNTIME_DIR/wayland-volutrix"

start() {  # [ENVIRONMENT...]
  env -u DISPLAY WAYLAND_DISPLAY=wayland-volutrix "$@" "$brisan" 2>"$work/stderr" &
  pid=$!
}

# The black pixels in weston's output: few on its grey desktop, many more once brisan's drawing
# area shows.
readonly many_black=50000
black_pixels() {
  import -window root -crop 1024x768+0+0 "$work/screen.png" 2>/dev/null || { echo 0; return; }
  convert "$work/screen.png" -fill white +opaque black -fill black -opaque black -negate \
    -format '%[fx:int(mean*w*h)]' info:
}
desktop_shows() { [ "$(black_pixels)" -lt "$many_black" ]; }
window_shows() {
  kill -0 "$pid" 2>/dev/null || fail "brisan ended before its window showed"
  [ "$(black_pixels)" -gt "$many_black" ]
}

case $case in
  runs)
    # Qt's Wayland platform and the graphics libraries it loads keep a few small blocks to the end,
    # and are unloaded before the leak check could name them; every other test checks for leaks.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    wait_until "$limit_ms" "weston's desktop did not show" desktop_shows
    start
    wait_until "$limit_ms" "no window on weston" window_shows
    kill -TERM "$pid"
    expect_end $((signal_ms + exit_check_ms)) "$(now)" 0
    [ ! -s "$work/stderr" ] || fail "standard error is not empty"
    ;;
  without-plugin)
    # A copy of the program whose qt.conf gives it Qt's platforms as installed, less the Wayland
    # ones: the machine as it is without qt6-wayland.
    mkdir -p "$work/plugins/platforms"
    plugins=$(qtpaths6 --plugin-dir 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
    for plugin in "$plugins"/platforms/*.so; do
      case $plugin in *wayland*) ;; *) ln -s "$plugin" "$work/plugins/platforms/" ;; esac
    done
    printf '[Paths]\nPlugins = %s\n' "$work/plugins" >"$work/qt.conf"
    cp "$brisan" "$work/brisan"
    brisan=$work/brisan
    start
    expect_end 5000 "$(now)" 1
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "not one line on standard error"
    grep -qx "brisan: the window cannot be opened: this desktop has Wayland without X, and Qt's Wayland platform is missing: install Debian's qt6-wayland" \
      "$work/stderr" || fail "not the line that says what to install"
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "brisan_wayland $case: passed"
