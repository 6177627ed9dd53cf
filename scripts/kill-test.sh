#!/usr/bin/env bash
# Kills the program at random moments while it runs each sample of tests/samples/command-samples.txt
# that writes a file, on a large HOSTS file, and checks after every kill: the HOSTS file and the
# backup are each exactly the old or exactly the new text, a ReadOnly HOSTS file is still ReadOnly
# after a sample that keeps protection, and once the next run has held the edit lock, nothing but
# the HOSTS file is left in its folder and nothing but the backup in the backup's (a killed run
# cannot remove its own temporary file). Each sample's clean run must change what it writes.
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

# The old file: entries, comments and blank lines; some names come twice, in other letter case,
# and one name has only disabled entries.
awk -v n="$lines" 'BEGIN {
  printf "# generated\r\n127.0.0.1 localhost\r\n::1 localhost\r\n";
  printf "# >>> quarnel corp 1079e4885e48 >>>\r\n10.0.0.5 corp.example\r\n# <<< quarnel corp <<<\r\n";
  for (i = 0; i < n; i++) {
    if (i % 1000 == 500) printf "# 0.0.0.0 off.example\r\n";
    if (i % 50 == 0) printf "# block %d\r\n\r\n", i;
    else if (i % 7 == 0) printf "127.0.0.1 HOST%d.example\r\n", i - 1;
    else printf "%s host%d.example\r\n", (i % 3 ? "0.0.0.0" : "127.0.0.1"), i;
  }
}' >"$work/old"
awk -v n="$lines" 'BEGIN { for (i = 1; i < n; i += 9) printf "0.0.0.0 host%d.example\r\n", i;
  printf "0.0.0.0 host9.example\r\n0.0.0.0 fresh.example\r\n" }' >"$work/list.txt"
cp "$work/old" "$work/restore.txt"
printf '# restored\r\n127.0.0.1 localhost\r\n' >>"$work/restore.txt"

# The samples' inputs, bound to these files: host9.example is on one line, at 127.0.0.1, which
# many lines hold; off.example is disabled wherever it is; the entry file lists host9.example at
# 0.0.0.0 and a new name, each once, so that it also makes the block "corp", which holds another
# line; the backup (a file of each round's own) starts as the restore text.
declare -A inputs=(
  ["{host}"]=host9.example ["{address}"]=127.0.0.1 ["{new_address}"]=10.9.9.9
  ["{disabled_host}"]=off.example ["{entry_file}"]="$work/list.txt" ["{mask}"]="*.example"
  ["{tag}"]=corp
)

# Every sample that writes a file: its name, what it does with protection, and its words.
declare -a names protections words
while read -r name writes protection arguments; do
  case "$name" in "" | "#"*) continue ;; esac
  [ "$writes" = nothing ] && continue
  names+=("$name")
  protections+=("$protection")
  words+=("$arguments")
done <"$root_dir/tests/samples/command-samples.txt"
[ "${#names[@]}" -gt 0 ] || { echo "kill test: no writing sample in the samples' list" >&2; exit 1; }

# Sets `bound` to the words of sample $1 with every input replaced, the backup being $2.
bind() {
  local word
  local -a sample_words
  read -ra sample_words <<<"${words[$1]}"
  bound=()
  for word in "${sample_words[@]}"; do
    case "$word" in
      "{backup}") bound+=("$2") ;;
      "{"*) bound+=("${inputs[$word]}") ;;
      *) bound+=("$word") ;;
    esac
  done
}

# A fresh Windows folder $1 with the old HOSTS file, ReadOnly when $2 is 1, and the backup.
prepare() {
  rm -rf "$1"
  mkdir -p "$1/System32/drivers/etc" "$1/backup"
  cp "$work/old" "$1/System32/drivers/etc/hosts"
  cp "$work/restore.txt" "$1/backup/hosts.bak"
  [ "$2" = 1 ] && chmod u-w "$1/System32/drivers/etc/hosts"
  return 0
}

# The new HOSTS file and backup of every sample, and how long a whole run takes. A sample whose
# clean run leaves what it writes as it was would prove nothing.
declare -a durations
for i in "${!names[@]}"; do
  prepare "$work/clean" 0
  hosts="$work/clean/System32/drivers/etc/hosts"
  mode_before="$(stat -c %a "$hosts")"
  bind "$i" "$work/clean/backup/hosts.bak"
  start=$(date +%s%N)
  if ! WINDIR="$work/clean" "$program" "${bound[@]}" >"$work/output"; then
    echo "kill test: sample ${names[i]} (${bound[*]}) fails on the generated files:" >&2
    cat "$work/output" >&2
    exit 1
  fi
  durations[i]=$((($(date +%s%N) - start) / 1000000))
  cp "$hosts" "$work/new-hosts$i"
  cp "$work/clean/backup/hosts.bak" "$work/new-backup$i"
  if cmp -s "$hosts" "$work/old" && cmp -s "$work/new-backup$i" "$work/restore.txt" &&
    [ "$(stat -c %a "$hosts")" = "$mode_before" ]; then
    echo "kill test: sample ${names[i]} (${bound[*]}) changes nothing on the generated files" >&2
    exit 1
  fi
done

failures=0 kills=0 old=0 new=0 swept=0
deadline=$((SECONDS + budget))
for ((round = 0; round < rounds && SECONDS < deadline; round++)); do
  i=$((round % ${#names[@]}))
  read_only=$((RANDOM % 2))
  windows="$work/round"
  prepare "$windows" "$read_only"
  etc="$windows/System32/drivers/etc"
  hosts="$etc/hosts"
  backup="$windows/backup/hosts.bak"
  bind "$i" "$backup"
  delay_ms=$((RANDOM % (durations[i] + 1)))
  WINDIR="$windows" "$program" "${bound[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null || true

  problem=""
  if cmp -s "$hosts" "$work/old" && cmp -s "$backup" "$work/restore.txt"; then
    old=$((old + 1))
  elif cmp -s "$hosts" "$work/new-hosts$i" && cmp -s "$backup" "$work/new-backup$i"; then
    new=$((new + 1))
  elif ! cmp -s "$hosts" "$work/old" && ! cmp -s "$hosts" "$work/new-hosts$i"; then
    problem+=" HOSTS file neither old nor new;"
  elif ! cmp -s "$backup" "$work/restore.txt" && ! cmp -s "$backup" "$work/new-backup$i"; then
    problem+=" backup neither old nor new;"
  else
    problem+=" one file old and the other new;"
  fi
  if [ "$read_only" = 1 ] && [ "${protections[i]}" = keeps ] &&
    [ $((0$(stat -c %a "$hosts") & 0200)) -ne 0 ]; then
    problem+=" ReadOnly lost;"
  fi
  # The next run, a backup to the same file, sweeps what the killed one left beside the HOSTS file
  # (it holds the edit lock) and beside the backup; the edit lock's own file stays.
  others=(-mindepth 1 ! -name hosts ! -name hosts.quarnel-lock ! -name hosts.bak)
  [ -z "$(find "$etc" "$windows/backup" "${others[@]}")" ] || swept=$((swept + 1))
  WINDIR="$windows" "$program" /b "$backup" >/dev/null || problem+=" next run failed;"
  leftovers="$(find "$etc" "$windows/backup" "${others[@]}" -printf '%f ')"
  [ -z "$leftovers" ] || problem+=" left behind: $leftovers;"
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "round $round: ${names[i]} (ReadOnly $read_only, killed after ${delay_ms} ms):$problem"
  fi
done
echo "kill test: $round rounds of ${#names[@]} samples, $kills kills, $old old, $new new," \
  "$swept leftovers swept by the next run, $failures with a fault ($lines lines)"
[ "$failures" -eq 0 ]
