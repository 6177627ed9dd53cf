#!/usr/bin/env bash
# install-windows-deps.sh: the cross toolchain, Wine, nlohmann/json's headers and the PCRE2 sources
# for building quarnel.exe.
# Idempotent: installs only what is missing. Usage: install-windows-deps.sh [build-dir]
set -euo pipefail

readonly kPcre2Version=10.42
readonly kPcre2Revision=10.42-1
# ansible-core runs the Ansible collection's playbooks against quarnel.exe.
readonly kPackages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
  googletest nlohmann-json3-dev python3 ansible-core)

root_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root_dir/build-windows}"
deps_dir="$build_dir/_deps"

"$root_dir/scripts/install-packages.sh" "${kPackages[@]}"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs a deb-src entry beside each deb entry of the Debian archive.
add_deb_src_entry() {
  local deb822=/etc/apt/sources.list.d/debian.sources
  local one_line=/etc/apt/sources.list
  if [ -f "$deb822" ] && grep -q '^Types:.*\bdeb\b' "$deb822"; then
    grep -q '^Types:.*deb-src' "$deb822" && return 1
    as_root sed -i 's/^Types: *deb *$/Types: deb deb-src/' "$deb822"
    return 0
  fi
  if [ -f "$one_line" ] && grep -q '^deb ' "$one_line"; then
    grep -q '^deb-src ' "$one_line" && return 1
    grep '^deb ' "$one_line" | sed 's/^deb /deb-src /' | as_root tee -a "$one_line" >/dev/null
    return 0
  fi
  echo "No Debian package source found to add a deb-src entry to." >&2
  exit 1
}

tarball="$deps_dir/pcre2_${kPcre2Version}.orig.tar.gz"
source_dir="$deps_dir/pcre2-$kPcre2Version"
if [ ! -f "$tarball" ]; then
  if add_deb_src_entry || ! apt-cache showsrc pcre2 >/dev/null 2>&1; then
    as_root apt-get update
  fi
  mkdir -p "$deps_dir"
  # The revision's .dsc may be missing from the archive while its orig tarball arrives: the
  # tarball is all the build needs.
  (cd "$deps_dir" && apt-get source --download-only "pcre2=$kPcre2Revision") ||
    [ -f "$tarball" ]
fi
if [ ! -f "$source_dir/CMakeLists.txt" ]; then
  rm -rf "$source_dir"
  tar -xzf "$tarball" -C "$deps_dir"
fi
echo "PCRE2 sources: $source_dir"
