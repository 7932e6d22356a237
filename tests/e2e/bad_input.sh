#!/usr/bin/env bash
# Whole runs of the real program on input that no dBASE program should contain: binary bytes,
# a 10 MB line, deep and broken nesting, open literals, long names, files that call themselves
# and called files that are no files. Each run ends with status 0 and a whole output, and no
# input file is changed.
set -uo pipefail
quillon=$1
source "$(dirname "$0")/common.bash"

fresh() { rm -rf "$work/run" && mkdir "$work/run" && cd "$work/run"; }
run() {  # keys...
  printf "$1" | SOURCE_DATE_EPOCH=630000000 timeout 60 "$quillon" >stdout.txt 2>stderr.txt
}
last_byte() { tail -c 1 "$1" | od -An -tu1 | tr -d ' '; }
repeat() {  # count text
  local i
  for ((i = 0; i < $1; i++)); do printf '%s\r\n' "$2"; done
}

# Runs MAIN.PRG with the defaults (and any extra option keys) and checks the whole run.
check_run() {  # case name, [option keys]
  local name=$1 keys=${2:-}
  cp MAIN.PRG MAIN.KEPT
  run "MAIN\r\r${keys}X"
  local status=$?
  [ "$status" -eq 0 ] || fail "$name: exit status $status: $(head -c 300 stderr.txt)"
  [ -f MAIN.Fmt ] || { fail "$name: no output"; return; }
  [ "$(last_byte MAIN.Fmt)" = 12 ] || fail "$name: the output does not end with a form feed"
  grep -aqF "Total Lines Processed" MAIN.Fmt || fail "$name: no totals"
  grep -aqF "End of Main File: MAIN.Prg" MAIN.Fmt || fail "$name: no end line of the main file"
  cmp -s MAIN.PRG MAIN.KEPT || fail "$name: the input was changed"
  ls ./*.Add >/dev/null 2>&1 && fail "$name: overflow files left behind"
}

# Every byte value, each alone on a line and all of them in one line, and NUL bytes.
fresh
{
  for ((b = 0; b < 256; b++)); do printf "\\x$(printf %02x $b)\r\n"; done
  for ((b = 0; b < 256; b++)); do printf "\\x$(printf %02x $b)"; done
  printf '\r\nx = 1\0\0\0y = 2\r\n? x, y\r\n'
} >MAIN.PRG
check_run "every byte value"
[ "$(grep -ac "End of Main File" MAIN.Fmt)" = 1 ] || fail "every byte value: the main file ends twice"

# A binary file: the test program itself.
fresh
cp "$quillon" MAIN.PRG
check_run "binary file"

# 10 MB with no line end: one line of 255 bytes, read in time.
fresh
head -c 10000000 /dev/zero | tr '\0' 'x' >MAIN.PRG
start=$SECONDS
check_run "10 MB without a line end"
((SECONDS - start < 20)) || fail "10 MB without a line end took $((SECONDS - start)) s"
grep -aq "$(printf "x%.0s" {1..100})" MAIN.Fmt || fail "10 MB line: the line is not listed"

# 100 levels of nesting, then 100 ENDDO without a loop, with a narrow width and no pages.
fresh
{
  repeat 100 "DO WHILE .T."
  repeat 100 "  x = x + 1"
  repeat 100 "ENDDO"
  repeat 100 "ENDDO"
  repeat 100 "ENDIF"
  repeat 50 "IF x"
} >MAIN.PRG
check_run "deep nesting"
check_run "deep nesting, 40 columns, no page breaks" 'W40\rT0\r'
check_run "deep nesting, 14 columns" 'W14\r'

# Literals left open at the end of lines and of the file.
fresh
printf '? "never closed\r\nx = '"'"'open\r\n@ 1,1 SAY [bracket\r\nSTORE "a TO b\r\n"' >MAIN.PRG
check_run "unterminated literals"

# A name of 1,000 characters: as a variable, after DO, as a procedure.
fresh
long=$(printf 'n%.0s' {1..1000})
printf '%s = 1\r\nDO %s\r\nPROCEDURE %s\r\n? %s\r\nRETURN\r\n' "$long" "$long" "$long" "$long" >MAIN.PRG
check_run "name of 1,000 characters"

# A main program and a procedure file that call themselves and each other.
fresh
printf 'SET PROCEDURE TO SUB\r\nDO SUB\r\nDO MAIN\r\nDO Main.prg\r\n' >MAIN.PRG
printf 'PROCEDURE Sub\r\nDO SUB\r\nSET PROCEDURE TO SUB\r\nDO MAIN\r\nRETURN\r\n' >SUB.PRG
cp SUB.PRG SUB.KEPT
check_run "files that call themselves"
[ "$(grep -ac "Beginning of Include File:  SUB.Prg" MAIN.Fmt)" = 1 ] ||
  fail "files that call themselves: SUB is not listed exactly once"
grep -aq "Beginning of Include File:  MAIN" MAIN.Fmt && fail "the main file is listed again"
cmp -s SUB.PRG SUB.KEPT || fail "files that call themselves: the called file was changed"

# Called files that are a directory, unreadable, or no file at all: not listed, no error.
fresh
printf 'DO FOLDER\r\nDO LOCKED\r\nDO FIFO\r\nDO GONE\r\nDO SUB\r\n' >MAIN.PRG
mkdir FOLDER.PRG
printf 'PROCEDURE Locked\r\n' >LOCKED.PRG && chmod 000 LOCKED.PRG
mkfifo FIFO.PRG
printf 'x = 1\r\n' >SUB.PRG
check_run "called files that cannot be read"
for called in FOLDER LOCKED FIFO GONE; do
  grep -aq "Beginning of Include File:  $called" MAIN.Fmt && fail "$called was listed"
done
grep -aq "Beginning of Include File:  SUB.Prg" MAIN.Fmt || fail "SUB is not listed after them"
chmod 644 LOCKED.PRG

finish "bad input"
