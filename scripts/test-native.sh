#!/usr/bin/env bash
# Installs what is missing, builds, and runs every native test: the quick loop while developing.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/build.sh
ctest --preset native "$@"
