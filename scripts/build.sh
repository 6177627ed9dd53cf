#!/usr/bin/env bash
# Installs what is missing and builds the native program and its tests into build/ (the preset
# native). Usage: build.sh [extra cmake --build arguments, such as --target quarnel...]
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/install-deps.sh native
cmake --preset native >/dev/null
cmake --build --preset native "$@"
