#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Each variant carries its own language's texts and not the other's:
#   one_language_each.sh ENGLISH_PROGRAM DUTCH_PROGRAM
set -uo pipefail
english=$1 dutch=$2
carries() { grep -a -q -F -- "$2" "$1"; }
status=0
for text in "Volutrix Fractal Spirals" "-> Push a key..." "interrupt, and New Volutrix"; do
  carries "$english" "$text" || { echo "FAIL: $english lacks \"$text\"" >&2; status=1; }
  carries "$dutch" "$text" && { echo "FAIL: $dutch carries \"$text\"" >&2; status=1; }
done
for text in "Volutrix Fractale Spiralen" "-> Druk een toets..." "onderbreken voor Nieuwe Volutrix"; do
  carries "$dutch" "$text" || { echo "FAIL: $dutch lacks \"$text\"" >&2; status=1; }
  carries "$english" "$text" && { echo "FAIL: $english carries \"$text\"" >&2; status=1; }
done
exit $status
