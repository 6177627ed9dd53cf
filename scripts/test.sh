#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suite, then the Windows
# program and its suite under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/test-native.sh
scripts/test-windows.sh
