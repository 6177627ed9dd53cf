#!/usr/bin/env bash
# Installs what is missing and builds the native program and its tests into build/.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUARNEL_WARNINGS_AS_ERRORS="${QUARNEL_WARNINGS_AS_ERRORS:-OFF}" "$@" >/dev/null
cmake --build build -j "$(nproc)"
