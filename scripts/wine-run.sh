#!/usr/bin/env bash
# wine-run.sh: runs a Windows program under Wine with a fixed, private setup; the emulator that
# ctest uses for the cross-built test programs. Usage: wine-run.sh program.exe [arguments...]
# `wine-run.sh --stop-server` stops the prefix's Wine server instead.
# QUARNEL_WINEPREFIX names the Wine prefix; by default it is build-windows/wine-prefix.
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Wine takes only an absolute prefix.
export WINEPREFIX="$(realpath -m "${QUARNEL_WINEPREFIX:-$root_dir/build-windows/wine-prefix}")"
# Named by their paths: the wine package that puts them on PATH is only recommended.
readonly wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64
if [ "${1:-}" = --stop-server ]; then
  "$wineserver" -k >/dev/null 2>&1 || true
  exit 0
fi
# The C locale unless a test asks for another (to pass non-ASCII arguments it needs UTF-8).
export LC_ALL="${QUARNEL_WINE_LOCALE:-C}"
export WINEDEBUG=-all
# No window of Wine's own (Mono or Gecko installers, crash dialogs).
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset DISPLAY WAYLAND_DISPLAY

# Wine's background services inherit the output pipes of the first Wine process that starts them,
# so ctest would wait for each test until they end. Start them once, detached from our output;
# the lock keeps two tests that start together from setting up the prefix at the same time.
mkdir -p "$(dirname "$WINEPREFIX")"
{
  flock 9
  # They must not inherit the lock either, or it would stay held while they run.
  "$wineserver" -p </dev/null >/dev/null 2>&1 9>&- || true
  # A prefix that cannot be brought up shows in the run below, with Wine's own words.
  "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
} 9>"$WINEPREFIX.lock"

exec "$wine" "$@"
