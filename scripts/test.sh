#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suite, the native suite
# again under AddressSanitizer and UBSan and under ThreadSanitizer, each fuzzer for a short
# while, then the Windows program and its suite under Wine. Every build here fails on a compiler
# warning.
set -euo pipefail
export QUARNEL_WARNINGS_AS_ERRORS="${QUARNEL_WARNINGS_AS_ERRORS:-ON}"
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/test-native.sh
scripts/test-sanitizers.sh
scripts/test-threads.sh
scripts/fuzz.sh "${QUARNEL_FUZZ_SECONDS:-20}"
scripts/test-windows.sh
