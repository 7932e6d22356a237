#!/usr/bin/env bash
# An application past listing line 100,000: every number keeps all its digits, and the output
# made with a 4 KiB or a 256 KiB memory area (the variables spilled over and over, their
# six-digit references read back from the overflow file) is the output made in memory, byte for
# byte.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cd "$work" || exit 1
python3 "$top/bench/gen_dbase.py" --lines 110000 --out . >/dev/null || exit 1

"$quillon" MAIN -o MEMORY.FMT 2>err.txt || fail "default memory area: $(cat err.txt)"
for area in 4K 262144; do
  QUILLON_MEMORY=$area "$quillon" MAIN -o "AREA-$area.FMT" 2>err.txt ||
    fail "memory area $area: $(cat err.txt)"
  cmp -s "AREA-$area.FMT" MEMORY.FMT || fail "memory area $area: the output differs"
done
# The last called program ends past line 100,000: its index rows show all six digits (the row
# is one column wider), and cross-reference rows hold six-digit numbers.
grep -aqE '^ +[0-9]{5} {6}1[0-9]{5} {3}PROG[0-9]+\.Prg' MEMORY.FMT ||
  fail "no include index row ending past line 100,000 with all its digits"
grep -aqE '(1[0-9]{5}[ *]){3}' MEMORY.FMT || fail "no cross-reference row of six-digit numbers"

finish "past line 100,000"
