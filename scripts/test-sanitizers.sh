#!/usr/bin/env bash
# Builds the native program and its whole suite with AddressSanitizer and UBSan into
# build-sanitize/ and runs it (the preset sanitize): any report of either ends the test that
# caused it with a failure. Extra arguments go to ctest.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/install-deps.sh sanitize
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize
ctest --preset sanitize "$@"
