#!/usr/bin/env bash
# Starts four /a runs at once on the same HOSTS file, round after round: every run must say
# "Done." and exit 0, and afterwards every run's entry must be in the file. Then, round after
# round, four /sync runs at once of four tags, each from a list of its own for that round:
# afterwards the file holds four blocks, each as written and holding its list.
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
echo "parallel test: $rounds rounds of 4 /a runs, $failed_runs runs failed, $lost entries missing"

tags=(alpha beta gamma delta)
failed_syncs=0 wrong_blocks=0
for ((round = 0; round < rounds; round++)); do
  pids=()
  for run in 0 1 2 3; do
    tag=${tags[run]}
    printf '10.1.%d.%d %s-%d.example\r\n# round %d\r\n' "$run" "$round" "$tag" "$round" \
      "$round" >"$work/$tag.txt"
    WINDIR="$work" "$program" /sync "$tag" "$work/$tag.txt" >"$work/sync$run" 2>&1 &
    pids+=($!)
  done
  for run in 0 1 2 3; do
    if ! wait "${pids[run]}" ||
      [ "$(tail -1 "$work/sync$run")" != $'Done.\r' ]; then
      failed_syncs=$((failed_syncs + 1))
      echo "round $round, /sync ${tags[run]}: $(tr -d '\r' <"$work/sync$run" | tail -1)"
    fi
  done
  listed="$(WINDIR="$work" "$program" /tags | tr -d '\r' | cut -f1,3,4 | sort)"
  expected="$(printf '%s\t1\tas written\n' "${tags[@]}" | sort)"
  if [ "$listed" != "$expected" ]; then
    wrong_blocks=$((wrong_blocks + 1))
    echo "round $round: the blocks are"$'\n'"$listed"
  fi
  for run in 0 1 2 3; do
    if ! grep -q "^10\.1\.$run\.$round ${tags[run]}-$round\.example"$'\r'"\$" "$hosts"; then
      wrong_blocks=$((wrong_blocks + 1))
      echo "round $round: the block ${tags[run]} lacks its list's entry"
    fi
  done
done
echo "parallel test: $rounds rounds of 4 /sync runs of 4 tags, $failed_syncs runs failed," \
  "$wrong_blocks blocks wrong"
[ "$failed_runs" -eq 0 ] && [ "$lost" -eq 0 ] && [ "$failed_syncs" -eq 0 ] &&
  [ "$wrong_blocks" -eq 0 ]
