#!/usr/bin/env bash
# The language server driven by neovim headless (tests/lsp/neovim_client.lua): definition,
# references, hover, symbols, call hierarchy, rename, formatting and diagnostics as an editor
# asks for them. Skipped when neovim is not installed.
set -uo pipefail
quillon=$1
top=$2
source "$top/tests/e2e/common.bash"
command -v nvim >/dev/null 2>&1 || { echo "neovim is not installed: skipped"; exit 77; }
cp "$top"/tests/fixtures/lsp/*.PRG "$work/"
out=$work/nvim.out
QUILLON_BIN=$quillon QUILLON_ROOT=$work timeout 60 nvim --headless -u NONE -i NONE -n \
  -c "luafile $top/tests/lsp/neovim_client.lua" >"$out" 2>&1
status=$?
cat "$out"
grep -q "^[0-9]* passed, 0 failed" "$out" || fail "neovim client: not all passed"
[ "$status" -eq 0 ] || fail "neovim exited with status $status"
# The files on disk are never written by the server.
cmp -s "$top/tests/fixtures/lsp/MAIN.PRG" "$work/MAIN.PRG" || fail "MAIN.PRG was modified"
finish lsp_neovim
