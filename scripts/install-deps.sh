#!/usr/bin/env bash
# Installs with apt-get whatever is missing (Debian 12, root). With "build", only what building
# the program needs; without, also the tools of the tests.
set -euo pipefail
packages=(g++ cmake make pkg-config libncurses-dev libtomlplusplus-dev)
if [ "${1:-}" != build ]; then
  # GoogleTest and tmux run the tests, Chromium opens the HTML pages; clang and its sanitizer
  # and libFuzzer runtime build the clang Release build and the fuzz targets.
  packages+=(clang libclang-rt-14-dev libgtest-dev tmux chromium)
  # python3 checks the JSON output; readtags (universal-ctags) reads the tags file back.
  packages+=(python3 universal-ctags)
  # vim reads the warnings back through its default errorformat.
  packages+=(vim)
  # pgrep (procps) looks for the processes of a cancelled print job.
  packages+=(procps)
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
