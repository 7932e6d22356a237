#!/usr/bin/env bash
# Whole runs of the real program on the sample application, with keys from a pipe: a full run,
# ESC during processing, the overwrite question, and a run-time error.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"

fresh() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$top"/examples/*.PRG "$work/run/" && cd "$work/run"
}
run() {  # keys...
  printf "$1" | SOURCE_DATE_EPOCH=630000000 "$quillon" >stdout.txt 2>stderr.txt
}
last_byte() { tail -c 1 "$1" | od -An -tu1 | tr -d ' '; }

# A whole run with the defaults.
fresh
run 'MAIN\r\rX'; status=$?
[ "$status" -eq 0 ] || fail "full run exit status $status: $(cat stderr.txt)"
[ ! -s stdout.txt ] || fail "something was written to a standard output that is not a terminal"
[ -f MAIN.Fmt ] || fail "no MAIN.Fmt"
[ "$(head -c 3 MAIN.Fmt | od -An -tu1 | tr -s ' ')" = " 15 27 50" ] ||
  fail "the output does not start with compressed print and 1/6-inch spacing"
[ "$(last_byte MAIN.Fmt)" = 12 ] || fail "the output does not end with a form feed"
for text in "End of Main File: MAIN.Prg" "*** Beginning of Include File:  " \
  "*** End of Include File " "Totals:" "Total Lines Processed" "Quillon 4c"; do
  grep -aqF "$text" MAIN.Fmt || fail "the output lacks \"$text\""
done
for called in UTILS CUSTLIST INVOICE; do
  grep -aq "Beginning of Include File:  $called" MAIN.Fmt || fail "$called is not listed"
done
ls ./*.Add >/dev/null 2>&1 && fail "overflow files left behind"
cmp -s MAIN.PRG "$top/examples/MAIN.PRG" || fail "the input was changed"

# The same run again gives the same bytes (the run's time is fixed).
cp MAIN.Fmt first.Fmt
run 'MAIN\r\rYX'
cmp -s MAIN.Fmt first.Fmt || fail "two runs with the same time differ"

# ESC while processing: a form feed ends the output, no totals, status 0. The keys come from a
# file: from a pipe that stays open, a lone ESC is told from the start of a key's sequence only
# after a short wait, and on a busy machine the small run can end before that.
fresh
printf 'MAIN\r\rX\033' >keys.txt
SOURCE_DATE_EPOCH=630000000 "$quillon" <keys.txt >stdout.txt 2>stderr.txt; status=$?
[ "$status" -eq 0 ] || fail "ESC run exit status $status"
[ "$(last_byte MAIN.Fmt)" = 12 ] || fail "ESC run: no form feed at the end"
grep -aq "Totals:" MAIN.Fmt && fail "ESC run wrote the totals"

# An existing output is kept when the answer is N (then ESC ends the run).
fresh
printf 'keep me' >MAIN.Fmt
run 'MAIN\r\rN\033'; status=$?
[ "$status" -eq 0 ] || fail "N run exit status $status"
[ "$(cat MAIN.Fmt)" = "keep me" ] || fail "the existing output was replaced without Y"

# Enter on an empty input name ends the run at once and touches nothing.
fresh
run '\r'; status=$?
[ "$status" -eq 0 ] || fail "empty input name: exit status $status"
[ -e MAIN.Fmt ] && fail "empty input name created an output"

# An output in a folder that does not exist: run-time error 3, named, with that status.
fresh
run 'MAIN\rnone/out.fmt\rX'; status=$?
[ "$status" -eq 3 ] || fail "missing folder: exit status $status"
grep -q "Runtime error 3" stderr.txt || fail "missing folder: no runtime error message"
grep -qi "none/out.fmt" stderr.txt || fail "missing folder: the file is not named"

finish "piped runs"
