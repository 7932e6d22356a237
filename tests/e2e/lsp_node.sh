#!/usr/bin/env bash
# The language server driven by the protocol client VS Code is built on (tests/lsp_node):
# semantic tokens, folding ranges, errors, and the ways a session ends. Skipped when node or the
# client package (npm ci in tests/lsp_node, as scripts/install-deps.sh runs it) is missing.
set -uo pipefail
quillon=$1
top=$2
source "$top/tests/e2e/common.bash"
command -v node >/dev/null 2>&1 || { echo "node is not installed: skipped"; exit 77; }
client=$top/tests/lsp_node
if [ ! -d "$client/node_modules/vscode-languageserver-protocol" ]; then
  command -v npm >/dev/null 2>&1 || { echo "npm is not installed: skipped"; exit 77; }
  (cd "$client" && npm ci --no-audit --no-fund --silent) >/dev/null 2>&1 ||
    { echo "npm ci failed (no registry?): skipped"; exit 77; }
fi
cp "$top"/tests/fixtures/lsp/*.PRG "$work/"
out=$work/node.out
timeout 60 node "$client/lsp_client_test.js" "$quillon" "$work" >"$out" 2>&1
status=$?
cat "$out"
grep -q "^[0-9]* passed, 0 failed" "$out" || fail "protocol client: not all passed"
[ "$status" -eq 0 ] || fail "node exited with status $status"
finish lsp_node
