#!/usr/bin/env bash
# Installs what building needs, builds the program alone, and starts it in examples/ on the
# sample programs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh" build
cmake --preset default -S "$top" -DQUILLON_BUILD_TESTS=OFF >/dev/null
cmake --build --preset default --target quillon
cd "$top/examples"
exec "$top/build/default/quillon"
