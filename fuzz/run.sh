#!/usr/bin/env bash
# Builds the fuzz targets (clang, address + undefined sanitizers) and runs each for a short
# while on its seed corpus: SECONDS_EACH (default 20) seconds a target.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
seconds=${SECONDS_EACH:-20}
for target in source printer_definition text_reader; do
  corpus=$(mktemp -d)
  seeds=$top/fuzz/corpus/source
  [ "$target" = printer_definition ] && seeds=$top/fuzz/corpus/printer
  [ "$target" = text_reader ] && seeds=$top/fuzz/corpus/text
  echo "=== fuzz_$target for ${seconds}s"
  build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds" 2>&1 | tail -n 12
  rm -rf "$corpus"
done
echo "fuzzing: all targets ran clean"
