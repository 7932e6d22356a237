#!/usr/bin/env bash
# Builds and installs Quillon as a packager would (no presets, no -Werror) with each compiler
# given (default: g++ and clang++), into a scratch folder; fails on any compiler warning and
# checks the installed program and man page.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
compilers=("$@")
[ $# -gt 0 ] || compilers=(g++ clang++)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for cxx in "${compilers[@]}"; do
  echo "=== Release build with $cxx"
  build="$scratch/build-$cxx" prefix="$scratch/prefix-$cxx"
  CXX=$cxx cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLON_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$build" -j "${JOBS:-6}" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
  if grep -q "warning:" "$scratch/log"; then
    grep -A6 "warning:" "$scratch/log"
    echo "release-build: $cxx warns"
    exit 1
  fi
  cmake --install "$build" >/dev/null
  "$prefix/bin/quillon" --version >/dev/null
  test -f "$prefix/share/man/man1/quillon.1"
done
