#!/usr/bin/env bash
# test-windows.sh: builds the Windows program and runs every Windows test under Wine: the unit
# tests against the Win32 platform layer and the end-to-end tests of quarnel.exe. Extra arguments
# go to ctest.
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"

scripts/build-windows.sh
# The tests leave a persistent Wine server behind (scripts/wine-run.sh); stop it at the end.
trap 'QUARNEL_WINEPREFIX="$root_dir/build-windows/wine-prefix" scripts/wine-run.sh --stop-server' EXIT
ctest --preset windows "$@"
