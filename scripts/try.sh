#!/usr/bin/env bash
# Installs what is missing, builds Quillon, and starts it in examples/ on the sample programs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/install-deps.sh"
cmake --preset default -S "$top" >/dev/null
cmake --build --preset default
cd "$top/examples"
exec "$top/build/default/quillon"
