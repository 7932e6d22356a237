#!/usr/bin/env bash
# What a printer setting names takes the printed bytes: a file not yet made in a folder that
# exists is created and later runs add to it, a program is run with the bytes as its input and
# is left as it was, and a file in a folder that does not exist stops the run with its name.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1
"$quillon" MAIN -o plain.out 2>err.txt || fail "the run to a file failed: $(cat err.txt)"

mkdir spool
for run in first second; do
  QUILLON_LPT1="$work/spool/listing.prn" "$quillon" MAIN -o LPT1 2>err.txt ||
    fail "$run run to a new printer file failed: $(cat err.txt)"
done
cmp -s spool/listing.prn <(cat plain.out plain.out) ||
  fail "a printer file not yet made: not created, or the second run did not add to it"

mkdir bin
printf '#!/bin/sh\ncat >printed.bin\n' >bin/myprint
chmod 755 bin/myprint
cp bin/myprint program.copy
QUILLON_PRN="$work/bin/myprint" "$quillon" MAIN -o PRN 2>err.txt ||
  fail "the run to a printer program failed: $(cat err.txt)"
cmp -s printed.bin plain.out || fail "a printer program did not get the output"
cmp -s bin/myprint program.copy || fail "a printer program was written to"

QUILLON_LPT2="$work/nodir/listing.prn" "$quillon" MAIN -o LPT2 2>err.txt
status=$?
[ "$status" -ne 0 ] || fail "a printer file in a missing folder: the run succeeded"
grep -q "$work/nodir/listing.prn" err.txt ||
  fail "a printer file in a missing folder: the message does not name it: $(cat err.txt)"
[ ! -e nodir ] || fail "a printer file in a missing folder: the folder was made"

finish "printer settings"
