#!/usr/bin/env bash
# Whole-process benchmark: every command of the program on generated 10k, 100k and 1M-line HOSTS
# files (and 10k and 100k-entry files for /am and /rm), each run several times from a fresh copy.
# Prints each command's median wall time beside the median of `cp FILE COPY && sync COPY` of the
# same file measured in the same run, as a ratio, and its peak memory (maximum resident set, from
# /usr/bin/time -v) as a multiple of the file size. The questions /q, /l and /check, which only
# read, go in a table of their own beside `awk '$2=="NAME"' FILE`, the line a script would run
# instead, timed in turn with them in the same runs.
#
#   bench/run.sh [PROGRAM] [RUNS] [TABLES]
#
# PROGRAM defaults to build-bench/quarnel, RUNS to 5; TABLES is edits, questions or all (the
# default).
#
# Build PROGRAM first as the release build of the preset bench:
#   cmake --preset bench && cmake --build --preset bench --target quarnel
set -euo pipefail
cd "$(dirname "$0")/.."
program=$(realpath "${1:-build-bench/quarnel}")
runs=${2:-5}
tables=${3:-all}
case "$tables" in
  edits | questions | all) ;;
  *) echo "run.sh: TABLES is edits, questions or all, not $tables" >&2; exit 2 ;;
esac
seed=20261216
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnel-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINDIR="$work/windows"
etc="$WINDIR/System32/drivers/etc"
mkdir -p "$etc"

# Nanoseconds now.
now() { date +%s%N; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# "<peak KiB> <CPU s>" of the run that /usr/bin/time -v measured last.
peak_and_cpu() {
  awk -F': ' '/Maximum resident set size/ { peak = $2 }
    /(User|System) time/ { cpu += $2 } END { print peak, cpu }' "$work/time.txt"
}

# Runs "$@" once on a fresh copy of $source as the HOSTS file; prints "<ns> <peak KiB> <CPU s>".
timed_run() {
  cp "$source" "$etc/hosts"
  sync "$etc/hosts"
  local start end status=0
  start=$(now)
  /usr/bin/time -v -o "$work/time.txt" "$program" "$@" >"$work/out.txt" || status=$?
  end=$(now)
  # A preview (/n) prints its diff and exits with 3 where the edit would write; the rest end
  # with "Done.".
  if [ "$1" = /n ]; then
    [ "$status" -eq 3 ] || { echo "/n exited with $status" >&2; exit 1; }
  else
    [ "$status" -eq 0 ] && grep -q '^Done\.' "$work/out.txt" || { cat "$work/out.txt" >&2; exit 1; }
  fi
  echo "$((end - start)) $(peak_and_cpu)"
}

# The median time of `cp $source COPY && sync COPY`, in nanoseconds.
copy_time() {
  for _ in $(seq "$runs"); do
    rm -f "$work/copy"
    local start end
    start=$(now)
    cp "$source" "$work/copy" && sync "$work/copy"
    end=$(now)
    echo $((end - start))
  done | median
}

# Runs "$@" once on $etc/hosts, which it only reads; prints "<ns> <peak KiB> <CPU s>". A question
# answers with exit code 0 or 3.
timed_question() {
  local start end status=0
  start=$(now)
  /usr/bin/time -v -o "$work/time.txt" "$program" "$@" >"$work/out.txt" || status=$?
  end=$(now)
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || { cat "$work/out.txt" >&2; exit 1; }
  echo "$((end - start)) $(peak_and_cpu)"
}

# Runs the awk line that finds the entries of $name in $etc/hosts once, through /usr/bin/time as
# the questions run; prints "<ns> <peak KiB> <CPU s>".
timed_awk() {
  local start end
  start=$(now)
  /usr/bin/time -v -o "$work/time.txt" awk '$2=="'"$name"'"' "$etc/hosts" >"$work/awk.txt"
  end=$(now)
  echo "$((end - start)) $(peak_and_cpu)"
}

# One table row per question, each run taking its turn with the awk line.
question_table() {
  cp "$source" "$etc/hosts"
  local mask="${name%%.*}*"
  local -a labels=("/q" "/l $mask" "/check")
  local -a arguments=("/q $name" "/l $mask" "/check")
  local round i results=() awk_results=""
  for round in $(seq "$runs"); do
    awk_results+="$(timed_awk)"$'\n'
    for i in "${!labels[@]}"; do
      # shellcheck disable=SC2086  # the words are the arguments
      results[i]+="$(timed_question ${arguments[i]})"$'\n'
    done
  done
  local awk_median awk_cpu
  awk_median=$(grep . <<<"$awk_results" | cut -d' ' -f1 | median)
  awk_cpu=$(grep . <<<"$awk_results" | cut -d' ' -f3 | median)
  for i in "${!labels[@]}"; do
    local time peak cpu
    time=$(grep . <<<"${results[i]}" | cut -d' ' -f1 | median)
    peak=$(grep . <<<"${results[i]}" | cut -d' ' -f2 | sort -n | tail -1)
    cpu=$(grep . <<<"${results[i]}" | cut -d' ' -f3 | median)
    awk -v l="$lines" -v c="${labels[i]}" -v t="$time" -v k="$awk_median" -v u="$cpu" \
      -v a="$awk_cpu" -v p="$peak" -v s="$size" \
      'BEGIN { printf "| %d | %s | %.1f ms | %.1f ms | %.2f | %.0f ms | %.0f ms | %.1f MiB | %.2f |\n",
               l, c, t / 1e6, k / 1e6, t / k, u * 1000, a * 1000, p / 1024, p * 1024 / s }'
  done
}

# One table row: the command of the words after $1 (its label), run $runs times on $source.
edit_row() {
  local label=$1 results time peak cpu
  shift
  results=$(for _ in $(seq "$runs"); do timed_run "$@"; done)
  time=$(cut -d' ' -f1 <<<"$results" | median)
  peak=$(cut -d' ' -f2 <<<"$results" | sort -n | tail -1)
  cpu=$(cut -d' ' -f3 <<<"$results" | median)
  awk -v l="$lines" -v c="$label" -v t="$time" -v k="$copy" -v u="$cpu" -v p="$peak" -v s="$size" \
    'BEGIN { printf "| %d | %s | %.1f ms | %.1f ms | %.1f | %.0f ms | %.1f MiB | %.2f |\n",
             l, c, t / 1e6, k / 1e6, t / k, u * 1000, p / 1024, p * 1024 / s }'
}

# /sync of the 10,000 and 100,000-entry lists beside /am of the same list: a list that /sync takes
# maps each name once, so the entry file's repeats are left out of both. Half of its names are in
# the HOSTS file already, which /am rewrites and /sync names as the lines that Windows uses. Then
# /sync of the 10,000 names once more on the file that the first wrote, which writes nothing.
sync_rows() {
  local names
  for names in 10k 100k; do
    local list="$work/entries-$names-once.txt"
    awk '!seen[tolower($2)]++' "$work/entries-$names.txt" >"$list"
    edit_row "/am $names (each name once)" /am "$list"
    edit_row "/sync $names (a new block)" /sync bench "$list"
  done
  local list="$work/entries-10k-once.txt"
  local first_source=$source
  cp "$first_source" "$etc/hosts"
  "$program" /sync bench "$list" >/dev/null
  source="$work/hosts-synced"
  cp "$etc/hosts" "$source"
  edit_row "/sync 10k (again, no change)" /sync bench "$list"
  source=$first_source
}

edit_table() {
  cp "$source" "$work/backup.txt"
  copy=$(copy_time)
  while IFS='|' read -r label arguments; do
    # shellcheck disable=SC2086  # the words are the arguments
    edit_row "$label" $arguments
  done <<EOF_COMMANDS
/a (new name)|/a 0.0.0.0 bench-new.example
/r|/r $name
/rip|/rip 0.0.0.0 127.0.0.1
/b|/b $work/backup-out.txt
/res|/res $work/backup.txt
/am 10k|/am $work/entries-10k.txt
/am 100k|/am $work/entries-100k.txt
/rm 10k|/rm $work/entries-10k.txt
/rm 100k|/rm $work/entries-100k.txt
/n /am 100k|/n /am $work/entries-100k.txt
EOF_COMMANDS
  sync_rows
}

if [ "$tables" != questions ]; then
  printf '| lines | command | median | cp + sync | × (cp + sync) | CPU | peak memory | × file size |\n'
  printf '|---|---|---|---|---|---|---|---|\n'
  for lines in 10000 100000 1000000; do
    source="$work/hosts-$lines"
    python3 bench/make-files.py "$lines" 100000 "$seed" "$source" "$work/entries-100k.txt"
    python3 bench/make-files.py "$lines" 10000 "$seed" "$source" "$work/entries-10k.txt"
    size=$(stat -c %s "$source")
    name=$(grep -m1 -o 'ads[0-9]*\.example\.[a-z]*' "$source")
    edit_table
  done
fi
if [ "$tables" != edits ]; then
  [ "$tables" = questions ] || echo
  printf '| lines | question | median | awk | × awk | CPU | awk CPU | peak memory | × file size |\n'
  printf '|---|---|---|---|---|---|---|---|---|\n'
  for lines in 10000 100000 1000000; do
    source="$work/hosts-$lines"
    python3 bench/make-files.py "$lines" 10 "$seed" "$source" "$work/entries-unused.txt"
    size=$(stat -c %s "$source")
    name=$(grep -m1 -o 'ads[0-9]*\.example\.[a-z]*' "$source")
    question_table
  done
fi
