#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# corvenal as the only display mode of Debian's X screensaver daemon, in a private X server
# (scripts/with-xvfb): corvenal_in_daemon.sh PROGRAM
# The daemon launches no mode as root, so as root the daemon runs as the unprivileged user nobody,
# with a home of its own and a copy of the program that this user may run.
set -uo pipefail
program=$1
work=$(mktemp -d)
daemon=
cleanup() {
  if [ -n "$daemon" ]; then
    kill "$daemon" 2>/dev/null
    wait "$daemon" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL (daemon): $*" >&2
  [ -s "$work/home/daemon.log" ] && { echo "--- the daemon's log:" >&2; tail -30 "$work/home/daemon.log" >&2; }
  exit 1
}
now() { date +%s%3N; }

home=$work/home
mkdir -p "$home"
cp "$program" "$home/corvenal"
# One mode, started at once and ended at once, never locked.
cat >"$home/.xscreensaver" <<EOF
mode: one
selected: 0
timeout: 1:00:00
lock: False
fade: False
unfade: False
splash: False
programs: $home/corvenal -root \\n\\
EOF
as_user=(env)
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$home"
  chmod 755 "$work"
  as_user=(runuser -u nobody -- env)
fi
as_user+=(HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin)
# A sanitizer build of the program reads these, wherever it runs.
for variable in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!variable:-}" ] && as_user+=("$variable=${!variable}")
done

"${as_user[@]}" xscreensaver --no-splash --log "$home/daemon.log" &
daemon=$!
command() { "${as_user[@]}" xscreensaver-command "$@" >/dev/null 2>&1; }
deadline=$(($(now) + 20000))
until command --time; do
  [ "$(now)" -lt "$deadline" ] || fail "the daemon did not answer within 20 s"
  kill -0 "$daemon" 2>/dev/null || fail "the daemon ended at its start"
  sleep 0.1
done

# The processes under the daemon, the mode among them, by their ids.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}
# The daemon's descendants whose name (as the kernel keeps it, 15 characters) is $1.
descendants_named() {
  local candidate
  for candidate in $(descendants "$daemon"); do
    [ "$(ps -o comm= -p "$candidate")" = "$1" ] && echo "$candidate"
  done
}

# Whether the process has ended: gone, or a zombie that nobody reaps, since the daemon's helper that
# started it ends too and leaves it to init.
ended() {
  local state
  state=$(ps -o stat= -p "$1")
  [ -z "$state" ] || [[ $state == Z* ]]
}

command --activate || fail "the daemon refused to activate"
activated=$(now)
readonly palette=" 000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF "
shown=
while [ "$(now)" -lt $((activated + 2000)) ]; do
  if import -window root "$work/screen.png" 2>/dev/null; then
    colours=$(convert "$work/screen.png" -depth 8 -format %c histogram:info: |
      grep -o '#[0-9A-F]\{6\}' | tr -d '#' | sort -u)
    if [ "$(echo "$colours" | grep -cv '^000000$')" -gt 0 ]; then
      for colour in $colours; do
        [[ $palette == *" $colour "* ]] || fail "colour $colour on the screen is not the palette's"
      done
      shown=yes
      break
    fi
  fi
  sleep 0.05
done
[ -n "$shown" ] || fail "no picture on the screen within 2 s of the activation"
mode=$(descendants_named corvenal)
[ -n "$mode" ] || fail "no corvenal process under the daemon"
helper=$(descendants_named xscreensaver-gf)
[ -n "$helper" ] || fail "no xscreensaver-gfx process under the daemon"

# The daemon ends a mode through its helper, xscreensaver-gfx, which it ends at the deactivation,
# and the helper ends the mode on its way out. Now and then the helper acts on its end only at its
# next timer, up to a minute later; corvenal cannot end before it is told, so its second counts
# from the helper's end.
command --deactivate || fail "the daemon refused to deactivate"
deactivated=$(now)
until ended "$helper"; do
  [ "$(now)" -lt $((deactivated + 90000)) ] ||
    fail "xscreensaver-gfx was still running 90 s after the deactivation"
  sleep 0.01
done
told=$(now)
[ $((told - deactivated)) -le 1000 ] ||
  echo "note: xscreensaver-gfx ended $((told - deactivated)) ms after the deactivation" >&2
while ! ended "$mode"; do
  [ "$(now)" -lt $((told + 1000)) ] || fail "corvenal was still running 1 s after xscreensaver-gfx ended"
  sleep 0.01
done

left=$(descendants "$daemon")
command --exit
deadline=$(($(now) + 5000))
while kill -0 "$daemon" 2>/dev/null; do
  [ "$(now)" -lt "$deadline" ] || fail "the daemon was still running 5 s after it was told to exit"
  sleep 0.05
done
wait "$daemon"
daemon=
for process in $left; do
  ended "$process" || fail "process $process of the daemon's was left running"
done
echo "ok (daemon)"
