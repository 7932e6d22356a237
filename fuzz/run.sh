#!/usr/bin/env bash
# Builds the fuzz targets (clang, address + undefined sanitizers) and runs each for a short
# while on its seed corpus: SECONDS_EACH (default 20) seconds a target. A crash, a hang, a leak or
# a sanitizer report fails the run; the input that caused it is kept in build/fuzz/artifacts/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
seconds=${SECONDS_EACH:-20}
artifacts=$top/build/fuzz/artifacts
mkdir -p "$artifacts"
failed=0
for target in source printer_definition text_reader lsp_messages; do
  seeds=$top/fuzz/corpus/source
  extra=(-dict="$top/fuzz/source.dict")
  [ "$target" = printer_definition ] && seeds=$top/fuzz/corpus/printer && extra=()
  [ "$target" = text_reader ] && seeds=$top/fuzz/corpus/text && extra=()
  [ "$target" = lsp_messages ] && seeds=$top/fuzz/corpus/lsp && extra=()
  corpus=$(mktemp -d)
  log=$(mktemp)
  echo "=== fuzz_$target for ${seconds}s"
  if build/fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "${extra[@]}" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" "$log" || tail -n 3 "$log"
  else
    echo "fuzz_$target FAILED:"
    grep -v -E "^#[0-9]+" "$log" | tail -n 60
    failed=1
  fi
  rm -rf "$corpus" "$log"
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzzing: all targets ran clean"
