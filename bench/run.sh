#!/usr/bin/env bash
# Times one whole Quillon run on a generated dBASE application, next to `pr -n -l 60` paging
# the same source lines. Usage: bench/run.sh [LINES] [MENU_KEYS]   (see bench/README.md)
set -euo pipefail

lines=${1:-1000000}
menu_keys=${2:-}
top=$(cd "$(dirname "$0")/.." && pwd)
program="$top/build/default/quillon"
time_limit=${QUILLON_BENCH_TIMEOUT:-900}

case "$lines" in
  '' | *[!0-9]*) echo "run.sh: LINES must be a whole number, not '$lines'" >&2; exit 2 ;;
esac
for tool in cmake python3 pr timeout; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed" >&2; exit 2; }
done

echo "== building the default preset"
cmake --preset default -S "$top" >/dev/null
cmake --build --preset default -j8 --target quillon >/dev/null
[ -x "$program" ] || { echo "run.sh: $program was not built" >&2; exit 1; }

if [ -n "${QUILLON_BENCH_DIR:-}" ]; then
  work=$QUILLON_BENCH_DIR
  mkdir -p "$work"
  find "$work" -maxdepth 1 -type f \( -iname '*.prg' -o -iname '*.fmt' -o -iname '*.add' \
    -o -name pr.out -o -name quillon.log \) -delete
else
  work=$(mktemp -d /tmp/quillon-bench-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

echo "== generating $lines lines in $work"
python3 "$top/bench/gen_dbase.py" --lines "$lines" --out "$work"
cd "$work"
# The main program first, then the programs it calls and the procedure file, as Quillon lists.
sources=(MAIN.PRG PROG*.PRG PROCS.PRG)
source_bytes=$(cat "${sources[@]}" | wc -c)
echo "   $(cat "${sources[@]}" | wc -l) lines, $source_bytes bytes"

TIMEFORMAT='   %R s elapsed, %U s user, %S s system'

# Keys as typed: the main program's name and Enter, Enter for the proposed output name
# (Main.Fmt), the menu keys, X to start. Standard output is not a terminal, so nothing is drawn.
keys=$(printf 'MAIN\r\r%sX' "$menu_keys")
echo "== quillon, menu keys '${menu_keys}'"
status=0
time (printf '%s' "$keys" | SOURCE_DATE_EPOCH=630252309 timeout "$time_limit" "$program" \
        >quillon.log 2>&1) || status=$?
if [ "$status" -eq 124 ]; then
  echo "   stopped after $time_limit s (QUILLON_BENCH_TIMEOUT): the run did not end"
elif [ "$status" -ne 0 ]; then
  echo "   exit status $status; last output:"
  tail -c 400 quillon.log | tr -d '\033' | tail -n 5 | sed 's/^/   | /'
fi
# The proposed output name follows the letter case of the input name as the prompt built it.
output=$(find . -maxdepth 1 -iname 'main.fmt' -print -quit)
if [ -n "$output" ] && [ -s "$output" ]; then
  echo "   ${output#./}: $(wc -c <"$output") bytes, $(tr -cd '\n' <"$output" | wc -c) lines," \
       "$(tr -cd '\f' <"$output" | wc -c) form feeds"
else
  echo "   no output or an empty one was written (are all subsystems merged on this branch?)"
fi

echo "== pr -n -l 60 on the same lines"
time (cat "${sources[@]}" | pr -n -l 60 >pr.out)
echo "   pr.out: $(wc -c <pr.out) bytes"
[ "$status" -eq 0 ] || exit "$status"
