#!/usr/bin/env bash
# wine-flake-loop.sh: runs quarnel.exe under Wine over and over on a HOSTS file of its own prefix
# and keeps every run that ends with an exit code other than the expected one, or without output,
# with its standard error and Wine's trace of process start-up (WINEDEBUG=+process,+loaddll).
# It tells a fault of the program (a misread output kind, a failure before the first line) from
# one of Wine. Usage: wine-flake-loop.sh [ROUNDS] [quarnel.exe]   (default 300 rounds)
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-300}"
program="$(realpath "${2:-$root_dir/build-windows/quarnel.exe}")"
export QUARNEL_WINEPREFIX="${QUARNEL_WINEPREFIX:-$root_dir/build-windows/flake-prefix}"
work="$(mktemp -d)"
trap 'rm -rf "$work"; "$root_dir/scripts/wine-run.sh" --stop-server' EXIT
"$root_dir/scripts/wine-run.sh" wineboot >/dev/null 2>&1 || true
hosts="$QUARNEL_WINEPREFIX/drive_c/windows/system32/drivers/etc/hosts"
readonly wine=/usr/lib/wine/wine64

commands=("/rip 2001:db8::a fe80::1" "/a 0.0.0.0 ads.example" "/r ads.example" "/b C:\\hosts.bak")
odd=0
for round in $(seq "$rounds"); do
  printf '127.0.0.1 localhost\r\n2001:db8::a x\r\n' >"$hosts"
  command="${commands[$((round % ${#commands[@]}))]}"
  status=0
  # As scripts/wine-run.sh runs it, with Wine's start-up trace on standard error.
  # shellcheck disable=SC2086
  WINEPREFIX="$QUARNEL_WINEPREFIX" LC_ALL=C WINEDEBUG=+process,+loaddll \
    WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d" DISPLAY='' \
    "$wine" "$program" $command >"$work/out" 2>"$work/err" </dev/null || status=$?
  if [ "$status" -ne 0 ] || ! grep -q '^Done\.' "$work/out"; then
    odd=$((odd + 1))
    keep="${TMPDIR:-/tmp}/quarnel-flake-$round"
    mkdir -p "$keep"
    cp "$work/out" "$work/err" "$keep/"
    echo "round $round: '$command' exit $status, $(wc -c <"$work/out") bytes out; kept in $keep"
  fi
done
echo "wine flake loop: $rounds rounds, $odd odd"
[ "$odd" -eq 0 ]
