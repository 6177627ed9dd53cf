#!/usr/bin/env bash
# Starts four /a runs at once on the same HOSTS file, round after round: every run must say
# "Done." and exit 0, and afterwards every run's entry must be in the file.
# Usage: scripts/parallel-test.sh [ROUNDS (100)]; the program is build/quarnel unless QUARNEL
# names another.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
rounds="${1:-100}"
program="$(realpath "${QUARNEL:-build/quarnel}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/System32/drivers/etc"
hosts="$work/System32/drivers/etc/hosts"
printf '# parallel\r\n127.0.0.1 localhost\r\n' >"$hosts"

failed_runs=0 lost=0
for ((round = 0; round < rounds; round++)); do
  pids=()
  for run in 1 2 3 4; do
    WINDIR="$work" "$program" /a 10.0.0.$run "r$round-$run.example" >"$work/out$run" 2>&1 &
    pids+=($!)
  done
  for run in 1 2 3 4; do
    if ! wait "${pids[run - 1]}" ||
      [ "$(cat "$work/out$run")" != $'Adding entry to HOSTS file...\r\nDone.\r' ]; then
      failed_runs=$((failed_runs + 1))
      echo "round $round, run $run: $(tr -d '\r' <"$work/out$run" | tail -1)"
    fi
  done
  for run in 1 2 3 4; do
    if ! grep -q "^10\.0\.0\.$run r$round-$run\.example"$'\r'"\$" "$hosts"; then
      lost=$((lost + 1))
      echo "round $round: the entry of run $run is missing"
    fi
  done
done
echo "parallel test: $rounds rounds of 4 runs, $failed_runs runs failed, $lost entries missing"
[ "$failed_runs" -eq 0 ] && [ "$lost" -eq 0 ]
