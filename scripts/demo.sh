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
echo "--- $sandbox/System32/drivers/etc/hosts"
cat "$sandbox/System32/drivers/etc/hosts"
