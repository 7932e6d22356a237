#!/usr/bin/env bash
# Times the HTML run on applications of many procedures, where a look-up that walks every
# definition or every run of lines for each one would grow with the square of their count.
# Usage: bench/html_corners.sh [N ...]  (default 40000 80000 160000; see bench/README.md)
# Each row: procedures, seconds (median of QUILLON_BENCH_RUNS runs, default 3), and the ratio
# to the row a quarter its size when there is one (linear work gives about 4).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(40000 80000 160000)
runs=${QUILLON_BENCH_RUNS:-3}
for n in "${sizes[@]}" "$runs"; do
  case "$n" in
    '' | *[!0-9]* | 0) echo "html_corners.sh: '$n' is not a positive whole number" >&2; exit 2 ;;
  esac
done
program=${QUILLON_BENCH_PROGRAM:-$top/build/default/quillon}
[ -x "$program" ] || { echo "html_corners.sh: $program was not built" >&2; exit 1; }
# With two readings, the pages of the dos reading.
reading=""
"$program" --help 2>&1 | grep -q -- '--reading=dos|language' && reading="--reading=dos"
work=$(mktemp -d /tmp/quillon-corners-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=630000000

# A main program that calls N procedures, each defined in the same file after it.
generate() {
  python3 - "$1" "$2" <<'PY'
import sys
n, path = int(sys.argv[1]), sys.argv[2]
with open(path, "w", newline="") as f:
    for i in range(n):
        f.write(f"DO Proc{i}\r\n")
    f.write("RETURN\r\n")
    for i in range(n):
        f.write(f"PROCEDURE Proc{i}\r\n  total{i % 97} = {i}\r\nRETURN\r\n")
PY
}

declare -A seconds
printf '%-12s %10s %10s\n' procedures seconds ratio
for n in "${sizes[@]}"; do
  dir=$work/n$n
  mkdir -p "$dir"
  generate "$n" "$dir/MAIN.PRG"
  times=()
  for ((r = 0; r < runs; r++)); do
    rm -rf "$dir/out.html"
    start=$(date +%s.%N)
    # shellcheck disable=SC2086 # the reading is one word or none
    (cd "$dir" && "$program" --format=html $reading MAIN -o out.html >/dev/null 2>&1) ||
      { echo "html_corners.sh: the run of $n procedures failed" >&2; exit 1; }
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p")
  seconds[$n]=$median
  ratio=-
  quarter=$((n / 4))
  if [ -n "${seconds[$quarter]:-}" ]; then
    ratio=$(echo "$median / ${seconds[$quarter]}" | bc -l)
    ratio=$(printf '%.2f' "$ratio")
  fi
  printf '%-12s %10.3f %10s\n' "$n" "$median" "$ratio"
  rm -rf "$dir"
done
