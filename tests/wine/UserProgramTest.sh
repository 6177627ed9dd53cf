#!/usr/bin/env bash
# UserProgramTest.sh: quarnel-user.exe runs under Wine and answers a question in JSON, as
# quarnel.exe does: the same program, with the manifest of a program that needs no elevation.
# Usage: UserProgramTest.sh <wine-run.sh> <quarnel-user.exe>
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 <wine-run.sh> <quarnel-user.exe>" >&2; exit 2; }
status=0
output="$("$1" "$2" /l '*.nothing.invalid' /json)" || status=$?
# No name matches: exit 3, and an answer that lists no entry.
if [ "$status" -ne 3 ] || ! grep -q '"mask":"\*\.nothing\.invalid","entries":\[\]' <<<"$output"; then
  echo "FAILED: exit $status, output: $output" >&2
  exit 1
fi
echo "quarnel-user.exe: passed"
