#!/usr/bin/env bash
# Times Quillon on shapes that grow in one direction only, each at sizes a factor of 4 apart,
# and prints each row's time with its ratio to the row a quarter its size: a ratio near 4 is
# linear, near 16 quadratic. Usage: bench/corners.sh  (see bench/README.md)
#   do        the main program calls N distinct program files, each of one line
#   include   (Clipper) the main program includes N distinct files, each of one line
#   procs     the main program defines N procedures
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
runs=${QUILLON_BENCH_RUNS:-3}
shapes=${QUILLON_CORNER_SHAPES:-do include procs}
declare -A sizes=(
  [do]=${QUILLON_CORNER_DO:-6250 25000 100000}
  [include]=${QUILLON_CORNER_INCLUDE:-1000 4000 16000 64000}
  [procs]=${QUILLON_CORNER_PROCS:-10000 40000 160000}
)
declare -A dialect=([do]=dbase [include]=clipper [procs]=dbase)
declare -A extra=([do]="" [include]="" [procs]="--call-tree --checks")

if [ -n "${QUILLON_BENCH_PROGRAM:-}" ]; then
  program=$(realpath "$QUILLON_BENCH_PROGRAM")
else
  program="$top/build/default/quillon"
  echo "== building the default preset"
  cmake --preset default -S "$top" >/dev/null
  cmake --build --preset default -j6 --target quillon >/dev/null
fi
[ -x "$program" ] || { echo "corners.sh: $program was not built" >&2; exit 1; }

work=$(mktemp -d /tmp/quillon-corners-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Writes the shape's files for N into DIR.
generate() {
  python3 - "$1" "$2" "$3" <<'EOF'
import os, sys
shape, n, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
os.makedirs(out, exist_ok=True)
def write(name, lines):
    with open(os.path.join(out, name), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
if shape == "do":
    write("MAIN.PRG", [f"DO F{i:06d}" for i in range(n)] + ["RETURN"])
    for i in range(n):
        write(f"F{i:06d}.PRG", [f"x{i % 97} = {i}"])
elif shape == "include":
    write("MAIN.PRG", [f'#include "I{i:06d}.ch"' for i in range(n)] + ["RETURN"])
    for i in range(n):
        write(f"I{i:06d}.ch", [f"#define K{i} {i}"])
else:
    lines = []
    for i in range(n):
        lines += [f"PROCEDURE P{i:06d}", f"DO P{(i * 7919) % n:06d}", "RETURN"]
    write("MAIN.PRG", lines)
EOF
}

now() { echo "${EPOCHREALTIME/[,]/.}"; }

median() { tr ' ' '\n' | awk NF | sort -g | awk '{ v[NR] = $1 } END {
  if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
  else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Besides the elapsed time, the processor time (user and system) of the run: on a shared
# machine it is disturbed less by the other work, and it leaves out the waits for the disk.
printf '   %-8s %8s %10s %14s %10s %14s\n' shape N "median s" "x quarter row" "cpu s" "x quarter row"
for shape in $shapes; do
  previous=""
  previous_cpu=""
  for n in ${sizes[$shape]}; do
    dir="$work/$shape-$n"
    generate "$shape" "$n" "$dir"
    t=""
    c=""
    for ((round = 1; round <= runs; round++)); do
      start=$(now)
      # shellcheck disable=SC2086 # the options are words
      (cd "$dir" && SOURCE_DATE_EPOCH=630252309 /usr/bin/time -f '%U %S' -o cpu.txt \
         "$program" --dialect="${dialect[$shape]}" ${extra[$shape]} --force MAIN -o out.Fmt \
         >run.log 2>&1 </dev/null) ||
        { echo "corners.sh: $shape $n failed: $(tail -n 1 "$dir/run.log")" >&2; exit 1; }
      end=$(now)
      t+=" $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')"
      c+=" $(awk '{ printf "%.2f", $1 + $2 }' "$dir/cpu.txt")"
    done
    m=$(median <<<"$t")
    mc=$(median <<<"$c")
    r=-
    rc=-
    [ -n "$previous" ] && r=$(awk -v a="$m" -v b="$previous" 'BEGIN { printf "%.2f", a / b }')
    [ -n "$previous_cpu" ] &&
      rc=$(awk -v a="$mc" -v b="$previous_cpu" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }')
    printf '   %-8s %8s %10s %14s %10s %14s\n' "$shape" "$n" "$m" "$r" "$mc" "$rc"
    previous=$m
    previous_cpu=$mc
    rm -rf "$dir"
  done
done
