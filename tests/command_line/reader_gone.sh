#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real program whose standard output has lost its reader before the program writes: the write
# fails, and the program ends by itself with status 1, that of an answer it could not give, instead
# of being killed by SIGPIPE.
#   reader_gone.sh PROGRAM
set -uo pipefail
program=$1
name=$(basename "$program")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
readonly killed_by_sigpipe=141 skipped=77

mkfifo "$work/output"
# Opened for reading and writing, then for writing alone: once the first is closed, nobody reads.
exec 3<>"$work/output"
exec 4>"$work/output"
exec 3<&-
# A program started here is killed by SIGPIPE unless it ignores the signal itself; a shell that was
# started with the signal ignored passes that on, and then the check proves nothing.
timeout 20 yes >&4 2>/dev/null
[ $? -eq "$killed_by_sigpipe" ] || { echo "SIGPIPE is ignored by whoever started the test" >&2; exit "$skipped"; }

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u QT_QPA_PLATFORM \
  timeout 20 "$program" --help >&4 2>"$work/err"
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: $name --help without a reader: status $status, not 1" >&2; exit 1; }
echo "ok: $name outlives the reader of its standard output"
