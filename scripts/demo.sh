#!/usr/bin/env bash
# Builds the program alone (neither the tests nor the benchmarks) and shows its main job on a
# sandbox: build/sandbox stands for the Windows folder (WINDIR), so the real HOSTS file is never
# touched.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/build.sh --target quarnel
sandbox="$PWD/build/sandbox"
rm -rf "$sandbox"
mkdir -p "$sandbox/System32/drivers/etc"
run() { echo "\$ quarnel $*"; WINDIR="$sandbox" build/quarnel "$@"; }
run /a 0.0.0.0 ads.example
run /a 0.0.0.0 tracker.example
run /r tracker.example
# A block that a deployment owns: its preview, its apply, then a question about one of its names.
printf '0.0.0.0 ads.corp.example\r\n# the build farm\r\n10.0.0.7 build.corp.example\r\n' \
  >"$sandbox/corp.txt"
run /n /sync corp "$sandbox/corp.txt" || true
run /sync corp "$sandbox/corp.txt"
run /q build.corp.example
echo "--- $sandbox/System32/drivers/etc/hosts"
cat "$sandbox/System32/drivers/etc/hosts"
