#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A manual page reads without a warning from man's formatter, has a NAME line that the whatis
# database can index, and describes every option its program's --help lists.
#   manual_page_test.sh PAGE.6.gz PROGRAM
set -uo pipefail
page=$1
program=$2
name=$(basename "$program")
fail() { echo "FAIL: $(basename "$page"): $*" >&2; exit 1; }

warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
whatis=$(lexgrog "$page") || fail "lexgrog finds no NAME line"
grep -qF ": \"$name - " <<<"$whatis" || fail "its NAME is not $name: $whatis"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)

# Each option of the help's table ("  --seed N  ...", "  -platform NAME  ...") by its name.
mapfile -t options < <(env -u DISPLAY "$program" --help | sed -n 's/^  \(-[-a-z]*\).*/\1/p')
[ ${#options[@]} -gt 0 ] || fail "$name --help lists no options"
for option in "${options[@]}"; do
  grep -qe "^       $option\b" <<<"$text" || fail "the page does not describe $option"
done
echo "ok: $(basename "$page") reads cleanly and describes ${options[*]}"
