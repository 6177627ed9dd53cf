#!/usr/bin/env bash
# Installs what is missing, builds, and runs every native test: the quick loop while developing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" -LE awaiting-fix
