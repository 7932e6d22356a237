#!/usr/bin/env bash
# An application of many small files costs a few system calls a file: in the dos reading each
# file more than another application has costs at most 4 (its open, its stat, its read and its
# close), however its callers spell its name and however many DOs call it. Counted with strace
# on generated applications of 40 and 80 files of 150 lines.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
command -v python3 >/dev/null || { echo "SKIP: python3 is needed to generate the programs"; exit 77; }
command -v strace >/dev/null || { echo "SKIP: strace is needed to count system calls"; exit 77; }
strace -f -c -o /dev/null true 2>/dev/null || { echo "SKIP: strace cannot trace here"; exit 77; }
export SOURCE_DATE_EPOCH=630201600

# The system calls of one run over an application of N files, with OPTIONS; "failed" when the
# run failed.
calls() {  # N OPTIONS...
  local n=$1 app="$work/files-$1"
  shift
  [ -d "$app" ] ||
    python3 "$top/bench/gen_dbase.py" --lines $((n * 150)) --file-lines 150 --out "$app" >/dev/null
  # The leak checker of a sanitizer build cannot run under strace: it is left out.
  (cd "$app" && ASAN_OPTIONS=detect_leaks=0 strace -f -c -o "$work/count" "$quillon" "$@" \
     --force MAIN -o OUT.Fmt \
     >/dev/null 2>&1) || { echo failed; return; }
  awk '$NF == "total" { print $(NF - 2) ~ /^[0-9]+$/ ? $(NF - 2) : $(NF - 1) }' "$work/count"
}

for options in "" "--call-tree --checks" "--format=text --reading=dos" "--format=json --reading=dos"; do
  small=$(calls 40 $options)
  large=$(calls 80 $options)
  if [ "$small" = failed ] || [ "$large" = failed ]; then
    fail "options '${options}': the run failed"
    continue
  fi
  each=$(( (large - small) / 40 ))
  [ "$each" -le 4 ] ||
    fail "options '${options}': $small system calls for 40 files, $large for 80: $each a file"
done
finish system_calls
