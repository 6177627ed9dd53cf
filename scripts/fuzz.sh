#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and UBSan into build-fuzz/ (the
# preset fuzz) and runs each for SECONDS seconds (default 30), starting from its seed corpus in
# fuzz/corpus/ and with its dictionary fuzz/<target>.dict where there is one.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]; without a target, every fuzz/*Fuzzer.cpp.
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in the repository stay as they are);
# a failing input is kept as build-fuzz/crash-<target>-*, and the script then fails.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root_dir"
seconds="${1:-30}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*Fuzzer.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

scripts/install-deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  dictionary=()
  [[ -f "fuzz/$target.dict" ]] && dictionary=(-dict="fuzz/$target.dict")
  echo "== $target for ${seconds}s"
  if ! "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/crash-$target-" \
    ${dictionary[@]+"${dictionary[@]}"} "$corpus" "fuzz/corpus/$target" \
    >"build-fuzz/$target.log" 2>&1; then
    status=1
    echo "$target FAILED; the log is build-fuzz/$target.log:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "build-fuzz/$target.log" | head -20
  fi
  grep -E "stat::number_of_executed_units|cov: " "build-fuzz/$target.log" | tail -2
done
exit "$status"
