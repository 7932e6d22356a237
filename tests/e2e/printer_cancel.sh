#!/usr/bin/env bash
# A printing run that fails is cancelled: on a run-time error or a signal the spooler command
# is ended with everything it started before it sees the end of its input, so nothing is
# printed, and the message says the job was cancelled. A run that ends well prints.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1
marker="quillon-cancel-test-$$"
# Like a spooler, the command prints only once its input has ended; a child of it does the
# reading, so that ending the command alone would not do.
export QUILLON_LPT1="data=\$(cat); printf '%s' \"\$data\" >printed.txt # $marker"
leftover() { pgrep -f "$marker" >/dev/null; }

"$quillon" MAIN -o LPT1 2>err.txt || fail "a good printing run failed: $(cat err.txt)"
[ -s printed.txt ] || fail "a good printing run printed nothing"
rm -f printed.txt

# A run-time error: a called program that opens but cannot be read.
if unreadable_file_possible; then
  printf 'x = 1\r\nDO MEM\r\n' >BROKEN.PRG
  with_unreadable_file MEM.PRG "$quillon" BROKEN -o LPT1 2>err.txt
  status=$?
  [ "$status" -eq 100 ] || fail "run-time error: exit status $status, not 100: $(cat err.txt)"
  grep -q "Runtime error 100: .*the print job was cancelled" err.txt ||
    fail "run-time error: the message does not say the job was cancelled: $(cat err.txt)"
  sleep 0.2
  [ ! -e printed.txt ] || fail "run-time error: the failed job was printed"
  leftover && fail "run-time error: the spooler's processes are still running"
  rm -f MEM.PRG
else
  echo "skipped: no mount namespace to make an unreadable called file"
fi

# A signal in the middle of a long run.
yes 'x = y + 1' | head -n 1000000 | sed 's/$/\r/' >LONG.PRG
for signal in TERM HUP; do
  rm -f printed.txt
  "$quillon" LONG -o LPT1 2>err.txt &
  pid=$!
  for ((i = 0; i < 100; i++)); do leftover && break; sleep 0.01; done
  kill -s "$signal" $pid
  wait $pid 2>/dev/null
  status=$?
  [ "$status" -gt 128 ] || fail "SIG$signal: exit status $status, not that of the signal"
  grep -q "the print job was cancelled" err.txt ||
    fail "SIG$signal: the message does not say the job was cancelled: $(cat err.txt)"
  sleep 0.2
  [ ! -e printed.txt ] || fail "SIG$signal: the failed job was printed"
  leftover && fail "SIG$signal: the spooler's processes are still running"
done

finish "printer cancel"
