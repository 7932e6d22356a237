#!/usr/bin/env bash
# Installs with apt-get whatever is missing (Debian 12, root). With "build", only what building
# the program needs; without, also the tools of the tests.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev nlohmann-json3-dev libtomlplusplus-dev)
if [ "${1:-}" != build ]; then
  # GoogleTest and tmux run the tests, Chromium opens the HTML pages; clang and its sanitizer
  # and libFuzzer runtime build the clang Release build and the fuzz targets.
  packages+=(clang libclang-rt-14-dev libgtest-dev tmux chromium)
  # python3 checks the JSON output; readtags (universal-ctags) reads the tags file back.
  packages+=(python3 universal-ctags)
  # strace counts the system calls of a run of many small files.
  packages+=(strace)
  # vim reads the warnings back through its default errorformat.
  packages+=(vim)
  # pgrep (procps) looks for the processes of a cancelled print job.
  packages+=(procps)
  # neovim drives the language server as an editor does; node and npm run the protocol client
  # VS Code is built on (tests/lsp_node).
  packages+=(neovim)
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
# The protocol client of the language server's node test, as its lock file pins it.
if [ "${1:-}" != build ] && command -v npm >/dev/null 2>&1; then
  (cd "$(dirname "$0")/../tests/lsp_node" && npm ci --no-audit --no-fund --silent) ||
    echo "npm ci failed: the language server's node test will be skipped"
fi
