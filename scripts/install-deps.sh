#!/usr/bin/env bash
# Installs what a native build needs, named by its preset in CMakePresets.json; does nothing when
# all is there. Usage: install-deps.sh native|sanitize|fuzz|bench (the Windows build has
# install-windows-deps.sh).
set -euo pipefail
root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The program alone: cmake/Pcre2.cmake finds PCRE2's 16-bit library through pkg-config, and
# cmake/Json.cmake the header-only nlohmann/json through its CMake package.
packages=(cmake g++ make pkg-config libpcre2-dev nlohmann-json3-dev)
case "${1:?usage: install-deps.sh native|sanitize|fuzz|bench}" in
  # The end-to-end cases run through tests/end-to-end/CaseRunner.py; PreviewPatchTest.py applies
  # the diffs of /n with GNU patch; the Ansible collection is tested with ansible-core and pytest.
  native | sanitize)
    packages+=(libgtest-dev libgmock-dev python3 patch ansible-core python3-pytest) ;;
  # libFuzzer and the sanitizer runtimes come with clang's runtime package.
  fuzz) packages+=(clang libclang-rt-14-dev) ;;
  # bench/run.sh generates its files with python3 and reads peak memory from /usr/bin/time.
  bench) packages+=(libbenchmark-dev python3 time) ;;
  *) echo "install-deps.sh: no build named $1" >&2; exit 2 ;;
esac
"$root_dir/scripts/install-packages.sh" "${packages[@]}"
