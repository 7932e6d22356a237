#!/usr/bin/env bash
# Installs with apt-get whatever of Quillon's build and test tools is missing (Debian 12, root).
set -euo pipefail
# clang and its sanitizer and libFuzzer runtime build the fuzz targets.
packages=(g++ clang libclang-rt-14-dev cmake make pkg-config libgtest-dev libncurses-dev tmux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi
