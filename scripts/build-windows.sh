#!/usr/bin/env bash
# build-windows.sh: installs what is missing and cross-builds build-windows/quarnel.exe and the
# Windows test programs. Usage: build-windows.sh [extra cmake --build arguments...]
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root_dir/build-windows"

"$root_dir/scripts/install-windows-deps.sh" "$build_dir"
cmake -S "$root_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$root_dir/cmake/toolchain-mingw64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUARNEL_WARNINGS_AS_ERRORS="${QUARNEL_WARNINGS_AS_ERRORS:-OFF}"
cmake --build "$build_dir" -j "${QUARNEL_JOBS:-2}" "$@"
