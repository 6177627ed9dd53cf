#!/usr/bin/env bash
# Builds the native program and its whole suite with AddressSanitizer and UBSan into
# build-sanitize/ and runs it: any report of either ends the test that caused it with a failure.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
scripts/install-deps.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" \
  -DQUARNEL_WARNINGS_AS_ERRORS="${QUARNEL_WARNINGS_AS_ERRORS:-OFF}" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-sanitize -j "$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# AddressSanitizer reserves its shadow memory up front, more than the address-space limit of the
# out-of-memory test leaves; the ordinary suite runs that test.
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" \
  -E 'EndToEnd.HostileFiles.RunningOutOfMemory' "$@"
