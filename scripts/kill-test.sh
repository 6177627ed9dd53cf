#!/usr/bin/env bash
# Kills the program at random moments while it edits a large HOSTS file, and checks after every
# kill: the HOSTS file is exactly the old or exactly the new text, a ReadOnly file edited by /a,
# /r, /am or /rm is still ReadOnly, and once the next run has held the edit lock, nothing but the
# HOSTS file is left in its folder (a killed run cannot remove its own temporary file).
# Usage: scripts/kill-test.sh [ROUNDS (60)] [LINES (300000)] [SECONDS, a bound on the whole (300)]
# The program is build/quarnel unless QUARNEL names another.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
rounds="${1:-60}"
lines="${2:-300000}"
budget="${3:-300}"
program="$(realpath "${QUARNEL:-build/quarnel}")"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

# The old file: entries, comments and blank lines; some names come twice, in other letter case.
awk -v n="$lines" 'BEGIN {
  printf "# generated\r\n127.0.0.1 localhost\r\n::1 localhost\r\n";
  for (i = 0; i < n; i++) {
    if (i % 50 == 0) printf "# block %d\r\n\r\n", i;
    else if (i % 7 == 0) printf "127.0.0.1 HOST%d.example\r\n", i - 1;
    else printf "%s host%d.example\r\n", (i % 3 ? "0.0.0.0" : "127.0.0.1"), i;
  }
}' >"$work/old"
awk -v n="$lines" 'BEGIN { for (i = 1; i < n; i += 9) printf "0.0.0.0 host%d.example\r\n", i;
  printf "0.0.0.0 fresh.example\r\n" }' >"$work/list.txt"
cp "$work/old" "$work/restore.txt"
printf '# restored\r\n127.0.0.1 localhost\r\n' >>"$work/restore.txt"

commands=("/a 10.0.0.1 host1.example" "/r host8.example" "/am $work/list.txt"
          "/rm $work/list.txt" "/rip 127.0.0.1 10.9.9.9" "/res $work/restore.txt")
guarded=(1 1 1 1 0 0)

# A fresh Windows folder with the old HOSTS file, ReadOnly when $2 is 1.
prepare() {
  rm -rf "$1"
  mkdir -p "$1/System32/drivers/etc"
  cp "$work/old" "$1/System32/drivers/etc/hosts"
  [ "$2" = 1 ] && chmod u-w "$1/System32/drivers/etc/hosts"
  return 0
}

# The new text of every command, and how long a whole run takes.
declare -a new_files durations
for i in "${!commands[@]}"; do
  prepare "$work/clean" 0
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  WINDIR="$work/clean" "$program" ${commands[$i]} >/dev/null
  durations[i]=$((($(date +%s%N) - start) / 1000000))
  cp "$work/clean/System32/drivers/etc/hosts" "$work/new$i"
  new_files[i]="$work/new$i"
done

failures=0 kills=0 old=0 new=0 swept=0
deadline=$((SECONDS + budget))
for ((round = 0; round < rounds && SECONDS < deadline; round++)); do
  i=$((RANDOM % ${#commands[@]}))
  read_only=$((RANDOM % 2))
  windows="$work/round"
  prepare "$windows" "$read_only"
  hosts="$windows/System32/drivers/etc/hosts"
  delay_ms=$((RANDOM % (durations[i] + 1)))
  # shellcheck disable=SC2086
  WINDIR="$windows" "$program" ${commands[$i]} >/dev/null &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null || true

  problem=""
  if cmp -s "$hosts" "$work/old"; then
    old=$((old + 1))
  elif cmp -s "$hosts" "${new_files[i]}"; then
    new=$((new + 1))
  else
    problem+=" content neither old nor new;"
  fi
  if [ "$read_only" = 1 ] && [ "${guarded[i]}" = 1 ] &&
    [ $((0$(stat -c %a "$hosts") & 0200)) -ne 0 ]; then
    problem+=" ReadOnly lost;"
  fi
  # The next run, a backup that leaves the HOSTS file as it is, sweeps what the killed one left;
  # the edit lock's own file stays.
  others=(-mindepth 1 ! -name hosts ! -name hosts.quarnel-lock)
  [ -z "$(find "$windows/System32/drivers/etc" "${others[@]}")" ] || swept=$((swept + 1))
  WINDIR="$windows" "$program" /b "$work/after.bak" >/dev/null || problem+=" next run failed;"
  leftovers="$(find "$windows/System32/drivers/etc" "${others[@]}" -printf '%f ')"
  [ -z "$leftovers" ] || problem+=" left behind: $leftovers;"
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "round $round: ${commands[$i]%% *} (ReadOnly $read_only, killed after ${delay_ms} ms):$problem"
  fi
done
echo "kill test: $round rounds, $kills kills, $old old, $new new, $swept leftovers swept by the" \
  "next run, $failures with a fault ($lines lines)"
[ "$failures" -eq 0 ]
