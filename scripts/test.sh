#!/usr/bin/env bash
# Installs what is missing, builds Quillon with both presets, runs every test with each, makes
# the plain Release build and install a packager makes, with g++ and clang, and runs each fuzz
# target for a short while (FUZZ_SECONDS a target, default 20; 0 skips it).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh
for preset in default asan; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
bash scripts/release-build.sh
seconds=${FUZZ_SECONDS:-20}
if [ "$seconds" -gt 0 ]; then
  echo "=== fuzz"
  SECONDS_EACH=$seconds bash fuzz/run.sh
fi
