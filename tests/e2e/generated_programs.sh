#!/usr/bin/env bash
# Random applications with awkward text (generated_programs.py tells which): each source line is
# listed in order and counted, each cross-reference number leads to a line that holds its name,
# in the three dialects; and a 4 KiB or a 16 KiB memory area, where the tables spill over and
# over, gives the same bytes as the default area.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
command -v python3 >/dev/null || { echo "SKIP: python3 is needed to generate the programs"; exit 77; }
export SOURCE_DATE_EPOCH=630201600
tool="$top/tests/e2e/generated_programs.py"

for seed in 1 2 3 4 5 6 7 8 9 10 11 12; do
  app="$work/app$seed"
  python3 "$tool" make "$seed" "$app" || { fail "seed $seed: the generator failed"; continue; }
  cd "$app" || exit 1
  dialect=$(echo dbase foxpro clipper | cut -d' ' -f$((seed % 3 + 1)))
  rm -f ../run.json ../run.txt
  # The JSON and the listing it is checked against, both of the dos reading.
  "$quillon" --reading=dos --dialect="$dialect" --format=json MAIN -o ../run.json 2>/dev/null ||
    fail "seed $seed: the JSON run failed"
  "$quillon" --reading=dos --dialect="$dialect" --format=text --no-format --no-pages \
    --no-capitalize MAIN -o ../run.txt 2>/dev/null || fail "seed $seed: the text run failed"
  python3 "$tool" check . ../run.json ../run.txt || fail "seed $seed ($dialect): see above"
  for opts in "" "--format=json --call-tree --checks" "--width=40 --underline --tags=../tags"; do
    # shellcheck disable=SC2086
    "$quillon" $opts --dialect="$dialect" MAIN -o ../whole.out 2>../whole.err
    for area in 4K 16384; do
      # shellcheck disable=SC2086
      QUILLON_MEMORY=$area "$quillon" $opts --dialect="$dialect" MAIN -o ../area.out 2>../area.err
      cmp -s ../whole.out ../area.out && cmp -s ../whole.err ../area.err ||
        fail "seed $seed, options '$opts', memory area $area: the output differs"
      rm -f ../area.out
    done
    rm -f ../whole.out
  done
  ls ./*.Add ./*.tmp ./.quillon-* >/dev/null 2>&1 && fail "seed $seed: files left behind"
  cd "$work" || exit 1
done

finish "generated programs"
