#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The test-window tool in a private X server (scripts/with-xvfb): x_test_window_test.sh TOOL
set -uo pipefail
tool=$1
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Waits at most $1 seconds for the process $pid to end, then checks its exit status is $2.
expect_end() {
  local tries=$(($1 * 50)) status
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || fail "the window's creator was still running $1 s later"
    sleep 0.02
  done
  wait "$pid"
  status=$?
  pid=
  [ "$status" = "$2" ] || fail "the creator's exit status was $status, expected $2"
}

# Runs the tool with the given arguments and checks its status and the number of error lines.
expect_refusal() {
  local expected=$1 status
  shift
  "$tool" "$@" >"$work/stdout" 2>"$work/stderr"
  status=$?
  [ "$status" = "$expected" ] || fail "'$*' gave status $status, expected $expected"
  [ "$(wc -l <"$work/stderr")" = 1 ] || fail "'$*' did not say one line on standard error"
  [ -s "$work/stdout" ] && fail "'$*' wrote to standard output"
}

for size in 150x100 4000x3000; do
  coproc creator { "$tool" create "$size"; }
  pid=$creator_PID
  read -r -t 10 window <&"${creator[0]}" || fail "no window id printed for $size"
  [[ $window =~ ^0x[0-9a-f]+$ ]] || fail "'$window' is not a window id"
  xwininfo -id "$window" >"$work/info" || fail "no window $window"
  grep -q "Width: ${size%x*}\$" "$work/info" || fail "window $window is not ${size%x*} wide"
  grep -q "Height: ${size#*x}\$" "$work/info" || fail "window $window is not ${size#*x} high"
  grep -q 'Map State: IsViewable' "$work/info" || fail "window $window is not shown"
  # Destroyed by another client, by decimal id for one size and hexadecimal for the other.
  [ "$size" = 150x100 ] && id=$((window)) || id=$window
  "$tool" destroy "$id" || fail "destroy $id failed"
  expect_end 1 0
  expect_refusal 1 destroy "$id"
done

for arguments in "" "create" "create 0x100" "create 100x" "create 100x100x" "create -5x5" \
  "create 100000x100" "destroy" "destroy 0" "destroy 12z" "destroy -1" "move 100x100"; do
  # shellcheck disable=SC2086 # the arguments are meant to split
  expect_refusal 2 $arguments
done
DISPLAY= expect_refusal 1 create 10x10
echo ok
