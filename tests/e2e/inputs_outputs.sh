#!/usr/bin/env bash
# No input is ever the output: for each way an output can meet a file the run reads (the main
# program, a called program, the procedure file, the printer definition file), the run ends
# with run-time error 5 naming the file, before anything is written to it, and every input is
# left as it was. Devices and FIFOs are no programs, and a printer FIFO nobody reads does not
# hold the run.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

fresh() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$top"/examples/*.PRG "$work/run/" && cd "$work/run"
  printf '27,69\r\n27,70\r\n27,45,49\r\n27,45,48\r\n27,77\r\n27,48\r\n27,50\r\nTest\r\n' >My.Def
  mkdir kept && cp ./*.PRG My.Def kept/
}
unchanged() {  # case name
  local f
  for f in kept/*; do cmp -s "$f" "${f#kept/}" || fail "$1: ${f#kept/} was changed"; done
  [ -z "$(find . -name '.quillon-*')" ] || fail "$1: temporary files left"
}

# Case # command (run by bash in the folder) # the file named in the error
cases=(
  "output is a called program#\"\$quillon\" --force MAIN -o CUSTLIST.PRG#CUSTLIST.PRG"
  "output is the procedure file#\"\$quillon\" --force MAIN -o UTILS.PRG#UTILS.PRG"
  "output is the main program#\"\$quillon\" --force MAIN -o MAIN.PRG#MAIN.PRG"
  "standard output appends to a called program#\"\$quillon\" MAIN -o - >>INVOICE.PRG#INVOICE.PRG"
  "standard output appends to the main program#\"\$quillon\" MAIN -o - >>MAIN.PRG#MAIN.PRG"
  "a printer setting names the main program#QUILLON_LPT1=MAIN.PRG \"\$quillon\" MAIN -o LPT1#MAIN.PRG"
  "a printer setting names a called program#QUILLON_PRN=CUSTLIST.PRG \"\$quillon\" MAIN -o PRN#CUSTLIST.PRG"
  "output is the printer definition file#\"\$quillon\" --force --printer=My.Def MAIN -o My.Def#My.Def"
  "typed output is a called program#printf 'MAIN\\rCUSTLIST.PRG\\rYX' | \"\$quillon\"#CUSTLIST.PRG"
)
for entry in "${cases[@]}"; do
  IFS='#' read -r name command file <<<"$entry"
  fresh
  quillon=$quillon timeout 20 bash -c "$command" 2>err.txt >/dev/null
  status=$?
  [ "$status" -eq 5 ] || fail "$name: exit status $status, not 5: $(cat err.txt)"
  grep -qiF "$file: Runtime error 5: " err.txt || fail "$name: no error 5 naming $file: $(cat err.txt)"
  unchanged "$name"
done

# Devices and FIFOs are not programs: as the main program they are not found, as called ones
# they are not listed; nothing waits for them.
fresh
ln -s /dev/zero ZERO.PRG
mkfifo PIPE.PRG
printf 'DO ZERO\r\nDO PIPE\r\nx = 1\r\n' >CALLS.PRG
for main in /dev/zero ZERO PIPE; do
  timeout 20 "$quillon" "$main" >/dev/null 2>err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "main program $main: exit status $status, not 2: $(cat err.txt)"
done
timeout 20 "$quillon" CALLS >/dev/null 2>err.txt || fail "called devices: $(cat err.txt)"
grep -aq "Beginning of Include File" CALLS.Fmt && fail "a device or a FIFO was listed as a program"

# A printer setting that names a FIFO nobody reads: the run fails at once, it does not wait.
mkfifo printer.fifo
QUILLON_LPT1=printer.fifo timeout 20 "$quillon" MAIN -o LPT1 >/dev/null 2>err.txt
status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] ||
  fail "a printer FIFO without a reader: exit status $status: $(cat err.txt)"
grep -q "printer.fifo" err.txt || fail "a printer FIFO without a reader: not named: $(cat err.txt)"

finish "inputs and outputs"
