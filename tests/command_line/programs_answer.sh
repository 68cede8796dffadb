#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real program answers --help, --version and a wrong command line without a display: had it tried
# to open a window, it would end with another status (corvenal 1, brisan's toolkit aborts).
#   programs_answer.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $name $*" >&2; exit 1; }

# Runs the program with no display at all; leaves its status in $status.
answer() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QT_QPA_PLATFORM \
    timeout 20 "$program" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

answer --help
[ "$status" -eq 0 ] || fail "--help: status $status: $(cat "$work/err")"
[ -s "$work/err" ] && fail "--help wrote to standard error: $(cat "$work/err")"
head -n 1 "$work/out" | grep -qx "Usage: $name \[OPTION\]\.\.\." ||
  fail "--help does not start with its usage: $(head -n 1 "$work/out")"

answer --version
[ "$status" -eq 0 ] || fail "--version: status $status"
[ "$(cat "$work/out")" = "$name $version" ] || fail "--version says '$(cat "$work/out")'"

for wrong in --no-such-option -no-such-option stray; do
  answer "$wrong"
  [ "$status" -eq 2 ] || fail "$wrong: status $status, not 2"
  [ -s "$work/out" ] && fail "$wrong wrote to standard output"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$wrong: not one line: $(cat "$work/err")"
  grep -q -- "'$wrong'.*--help" "$work/err" || fail "$wrong: $(cat "$work/err")"
done

# A help that cannot be written is not a success.
env -u DISPLAY timeout 20 "$program" --help >/dev/full 2>/dev/null
status=$?
[ "$status" -eq 1 ] || fail "--help into a full device: status $status, not 1"
echo "ok: $name answers --help, --version and wrong command lines"
