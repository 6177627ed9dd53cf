#!/usr/bin/env bash
# Edits the HOSTS file while another program, which takes no lock of quarnel's, rewrites it in a
# loop: it reads the file, checks that its own last change is still there, and puts a new file in
# its place with the next generation on the first line, keeping every other line. Each run of
# quarnel must either land on top of the other program's latest file ("Done.") or fail with the
# cause changed-meanwhile and exit code 4; the other program must never find its change lost, and
# at the end the file holds its last generation and the entry of every run that said "Done.", and
# of no run that failed.
# Usage: scripts/meanwhile-test.sh [RUNS (40)] [LINES (300000)] [SECONDS (60)]; the program is
# build/quarnel unless QUARNEL names another.
#
# Only the few microseconds between quarnel's last look at the file and its replace leave room for
# a change to be lost (the README says so). The file is large so that a run's read, walk and write
# take some tens of milliseconds, in which the other program writes often, against which that
# room is a thousandth or less: with the defaults, a run of this test meets it about once in a few
# hundred.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
runs="${1:-40}"
lines="${2:-300000}"
seconds="${3:-60}"
program="$(realpath "${QUARNEL:-build/quarnel}")"
work="$(mktemp -d)"
writer_pid=""
cleanup() {
  if [ -n "$writer_pid" ]; then kill "$writer_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/System32/drivers/etc"
hosts="$work/System32/drivers/etc/hosts"
python3 - "$hosts" "$lines" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    f.write("# generation 0\r\n")
    for i in range(int(sys.argv[2])):
        f.write("10.%d.%d.%d host%d.example\r\n" % (i >> 16 & 255, i >> 8 & 255, i & 255, i))
PY

# The other program. It keeps the file it read open, so that no other file can take its inode
# number, and swaps its new file with the one in place in one step (renameat2 with
# RENAME_EXCHANGE): where the file it swapped out is not the one it read, quarnel wrote
# meanwhile, and it swaps quarnel's file back and reads that first. So the other program itself
# never loses a change of quarnel's. It ends when the stop file appears, and writes what it saw to
# its log.
python3 - "$hosts" "$work/stop" "$work/writer.log" <<'PY' &
import ctypes, os, random, sys, time
libc = ctypes.CDLL(None, use_errno=True)
def exchange(a, b):
    if libc.renameat2(-100, a.encode(), -100, b.encode(), 2) != 0:  # AT_FDCWD, RENAME_EXCHANGE
        error = ctypes.get_errno()
        raise OSError(error, os.strerror(error))
hosts, stop, log = sys.argv[1:4]
new = hosts + ".writer"
generation, lost, writes = 0, [], 0
while not os.path.exists(stop):
    with open(hosts, "rb") as f:
        seen = os.fstat(f.fileno())
        first, _, rest = f.read().partition(b"\r\n")
        if first != b"# generation %d" % generation:
            lost.append("generation %d lost: the file begins with %r" % (generation, first[:40]))
        with open(new, "wb") as out:
            out.write(b"# generation %d\r\n" % (generation + 1) + rest)
        exchange(new, hosts)
        swapped_out = os.stat(new)
        if (swapped_out.st_dev, swapped_out.st_ino) != (seen.st_dev, seen.st_ino):
            exchange(new, hosts)
            os.unlink(new)
            continue
    os.unlink(new)
    generation += 1
    writes += 1
    time.sleep(random.uniform(0, 0.03))
with open(log, "w") as f:
    f.write("%d %d\n" % (generation, writes))
    f.writelines(line + "\n" for line in lost)
PY
writer_pid=$!

cause=$'Another program changed the file between quarnel\'s read and its write, on every try; nothing was written; try again later.\r'
done_count=0 later_count=0 wrong=0
declare -a landed=() failed=()
deadline=$((SECONDS + seconds))
for ((run = 0; run < runs && SECONDS < deadline; run++)); do
  host="run$run.example"
  status=0
  WINDIR="$work" "$program" /a 0.0.0.0 "$host" >"$work/out" 2>&1 || status=$?
  output="$(cat "$work/out")"
  if [ "$status" -eq 0 ] && [ "$output" = $'Adding entry to HOSTS file...\r\nDone.\r' ]; then
    done_count=$((done_count + 1))
    landed+=("$host")
  elif [ "$status" -eq 4 ] && [ "$(tail -1 "$work/out")" = "$cause" ]; then
    later_count=$((later_count + 1))
    failed+=("$host")
  else
    wrong=$((wrong + 1))
    echo "run $run: exit code $status: $(tr -d '\r' <"$work/out")"
  fi
done
touch "$work/stop"
wait "$writer_pid"
writer_pid=""

read -r generation writes <"$work/writer.log"
lost="$(tail -n +2 "$work/writer.log")"
if [ -n "$lost" ]; then
  wrong=$((wrong + 1))
  echo "the other program's changes were lost:"$'\n'"$lost"
fi
if [ "$(head -1 "$hosts")" != "# generation $generation"$'\r' ]; then
  wrong=$((wrong + 1))
  echo "the file does not hold the other program's last generation ($generation)"
fi
for host in "${landed[@]}"; do
  if ! grep -q "^0\.0\.0\.0 ${host//./\\.}"$'\r'"\$" "$hosts"; then
    wrong=$((wrong + 1))
    echo "the entry of $host, which said Done., is missing"
  fi
done
for host in "${failed[@]}"; do
  if grep -q " ${host//./\\.}"$'\r'"\$" "$hosts"; then
    wrong=$((wrong + 1))
    echo "the entry of $host, which failed, was written"
  fi
done
if [ "$done_count" -eq 0 ]; then
  wrong=$((wrong + 1))
  echo "no run landed: the test shows nothing"
fi
echo "meanwhile test: $((done_count + later_count)) runs on $lines lines while another program" \
  "wrote $writes times: $done_count done, $later_count changed meanwhile on every try," \
  "$wrong faults"
[ "$wrong" -eq 0 ]
