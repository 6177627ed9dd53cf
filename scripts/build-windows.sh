#!/usr/bin/env bash
# build-windows.sh: installs what is missing and cross-builds build-windows/quarnel.exe and the
# Windows test programs (the preset windows). Usage: build-windows.sh [extra cmake --build
# arguments, such as --target quarnel...]
set -euo pipefail

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"

# The PCRE2 sources go where cmake/Pcre2.cmake looks for them: the preset's build folder.
scripts/install-windows-deps.sh "$root_dir/build-windows"
cmake --preset windows >/dev/null
cmake --build --preset windows "$@"
