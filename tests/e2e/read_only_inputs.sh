#!/usr/bin/env bash
# Programs are only read: a read-only main program and a read-only called program (a read-only
# mount, an unpacked archive) are read like any other, in both readings and every format, and
# stay as they were.
set -uo pipefail
quillon=$1
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

cd "$work"
printf 'x = 1\r\nDO SUB\r\n? x\r\n' >MAIN.PRG
printf 'PROCEDURE Inner\r\ny = 2\r\nRETURN\r\n' >SUB.PRG
chmod 444 MAIN.PRG SUB.PRG
cp MAIN.PRG MAIN.KEPT && cp SUB.PRG SUB.KEPT

for reading in dos language; do
  for format in dos text json; do
    name="--reading=$reading --format=$format"
    rm -f out.txt
    "$quillon" --reading=$reading --format=$format MAIN -o out.txt 2>err.txt
    status=$?
    [ "$status" -eq 0 ] || fail "$name: status $status: $(head -c 200 err.txt)"
    [ -s err.txt ] && fail "$name: a warning for a readable file: $(head -c 200 err.txt)"
    case $format in
      json) grep -q '"SUB.Prg"\|"SUB.PRG"' out.txt || fail "$name: the called program is not in the files" ;;
      *) grep -aq 'Beginning of Include File:  SUB' out.txt || fail "$name: the called program is not listed"
         grep -aqi 'Inner' out.txt || fail "$name: the called program's procedure is not indexed" ;;
    esac
  done
done
cmp -s MAIN.PRG MAIN.KEPT && cmp -s SUB.PRG SUB.KEPT || fail "an input was changed"
[ "$(stat -c %a MAIN.PRG SUB.PRG | sort -u)" = 444 ] || fail "an input's permissions changed"

# A program without any read bit is still refused, with one line that names it.
chmod 000 SUB.PRG
"$quillon" --format=text SUB -o out2.txt 2>err.txt
status=$?
[ "$status" -eq 2 ] || fail "an unreadable main program: status $status"
grep -q 'SUB.Prg: cannot be read' err.txt || fail "an unreadable main program: $(cat err.txt)"
chmod 644 SUB.PRG MAIN.PRG

finish "read-only inputs"
