#!/usr/bin/env bash
# The dialect choice: --dialect in a batch run and QUILLON_DIALECT in the interactive program
# give the same bytes; the dbase dialect, named or not, gives the default output of the sample
# application; a dialect that does not exist stops the run with status 2.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

fresh() {  # folder
  rm -rf "$work/$1" && mkdir "$work/$1" && cp "$top"/examples/*.PRG "$work/$1/" && cd "$work/$1"
}
batch() {  # folder options...
  fresh "$1"
  shift
  # The interactive program reads as the DOS program does: the batch run is compared in that
  # reading.
  "$quillon" --reading=dos "$@" MAIN >stdout.txt 2>stderr.txt ||
    fail "batch $*: status $?: $(cat stderr.txt)"
}
interactive() {  # folder dialect
  fresh "$1"
  printf 'MAIN\r\rX' | QUILLON_DIALECT=$2 "$quillon" >stdout.txt 2>stderr.txt ||
    fail "interactive $2: status $?: $(cat stderr.txt)"
}

batch default
batch named --dialect=dbase
interactive env dbase
interactive empty ""
for run in named env empty; do
  cmp -s "$work/default/MAIN.Fmt" "$work/$run/MAIN.Fmt" || fail "dbase ($run) differs from the default"
done
grep -a -q "Quillon 4c"$'\r'"$" "$work/default/MAIN.Fmt" || fail "the dbase heading names a dialect"

for dialect in foxpro clipper; do
  batch "b$dialect" "--dialect=$dialect"
  interactive "i$dialect" "$dialect"
  cmp -s "$work/b$dialect/MAIN.Fmt" "$work/i$dialect/MAIN.Fmt" ||
    fail "$dialect: --dialect and QUILLON_DIALECT give different outputs"
done
grep -a -q "Quillon 4c  -  FoxPro"$'\r'"$" "$work/bfoxpro/MAIN.Fmt" || fail "no FoxPro in the heading"
grep -a -q "Quillon 4c  -  Clipper"$'\r'"$" "$work/bclipper/MAIN.Fmt" || fail "no Clipper in the heading"

fresh bad
"$quillon" --dialect=cobol MAIN >stdout.txt 2>stderr.txt
[ $? -eq 2 ] && grep -q "dialect" stderr.txt || fail "--dialect=cobol is not refused"
printf 'MAIN\r\rX' | QUILLON_DIALECT=cobol "$quillon" >stdout.txt 2>stderr.txt
[ $? -eq 2 ] && grep -q "QUILLON_DIALECT" stderr.txt || fail "QUILLON_DIALECT=cobol is not refused"
[ ! -e MAIN.Fmt ] || fail "a refused dialect wrote an output"

finish "dialect runs"
