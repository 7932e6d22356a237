#!/usr/bin/env bash
# Times `quillon lsp` on generated applications (bench/gen_dbase.py) through the protocol client
# VS Code is built on (bench/lsp_bench.js), and checks the answers against the batch JSON of the
# same files. Not a test: it fails nothing by speed.
#
#   bash bench/lsp_bench.sh                 # 100,000 and 1,000,000 lines
#   bash bench/lsp_bench.sh 20000           # other sizes
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
sizes=${*:-"100000 1000000"}
cd "$top"
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)" --target quillon >/dev/null
quillon=${QUILLON_BENCH_PROGRAM:-$top/build/default/quillon}
client=$top/tests/lsp_node
[ -d "$client/node_modules/vscode-languageserver-protocol" ] ||
  (cd "$client" && npm ci --no-audit --no-fund --silent)
work=${QUILLON_BENCH_DIR:-$(mktemp -d)}
[ -n "${QUILLON_BENCH_DIR:-}" ] || trap 'rm -rf "$work"' EXIT
for n in $sizes; do
  dir=$work/lsp-lines-$n
  [ -f "$dir/MAIN.PRG" ] || python3 bench/gen_dbase.py --lines "$n" --out "$dir" >/dev/null
  # The folder, as the server reads it: its mains, every file.
  (cd "$dir" && "$quillon" --format=json --reading=language --force . -o "$dir/batch.json" \
    2>/dev/null) || echo "(the batch JSON run failed: no comparison)"
  NODE_PATH=$client/node_modules node bench/lsp_bench.js "$quillon" "$dir" "$dir/batch.json"
done
