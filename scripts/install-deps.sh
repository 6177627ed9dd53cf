#!/usr/bin/env bash
# Installs what the native build, the tests and the benchmarks need; does nothing when all is there.
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root_dir/scripts/install-packages.sh" cmake g++ make pkg-config libpcre2-dev libgtest-dev \
  libgmock-dev libbenchmark-dev python3
