#!/usr/bin/env bash
# Builds the native program and its whole suite with ThreadSanitizer into build-threads/ and runs
# it (the preset threads): any report ends the test that caused it with a failure. The bulk edits
# look at a large HOSTS file on two threads. Extra arguments go to ctest.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/install-deps.sh sanitize
cmake --preset threads >/dev/null
cmake --build --preset threads
ctest --preset threads "$@"
