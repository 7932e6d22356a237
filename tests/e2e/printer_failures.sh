#!/usr/bin/env bash
# A printer that does not get the whole output fails the run: a printer file gets the run's
# bytes only when the run has succeeded (a failed or signalled run adds nothing to it), and a
# printer command that stops reading before the end, even with status 0, is a failure with a
# message naming the printer.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1
mkdir tmp && export TMPDIR=$work/tmp
yes 'x = y + 1' | head -n 1500000 | sed 's/$/\r/' >BIG.PRG
"$quillon" MAIN -o small.out 2>err.txt && "$quillon" BIG -o big.out 2>>err.txt ||
  fail "the runs to plain files failed: $(cat err.txt)"

# Name | main program | the printer setting | extra options | signal | exit status (fail: any
# but 0, where the write or the close may be the first to find the printer gone) | what the
# printer file holds afterwards (old: as before; added: as before, then the output)
cases=(
  "a whole run to a printer file|MAIN|$work/printer.prn|||0|added"
  "a run that fails at the end|MAIN|$work/printer.prn|--force --tags=/dev/full||101|old"
  "SIGTERM during the run|BIG|$work/printer.prn||TERM|143|old"
  "SIGHUP during the run|BIG|$work/printer.prn||HUP|129|old"
  "a command that reads 10 bytes and ends well|MAIN|head -c 10 >/dev/null|||160|"
  "a command that reads 10 bytes of a long output|BIG|head -c 10 >/dev/null|||fail|"
  "a command that reads everything, then fails|MAIN|cat >/dev/null; exit 3|||160|"
  "a command that reads nothing|MAIN|true|||fail|"
  "a command that reads everything|MAIN|cat >printed.out|||0|"
)
[ -w /dev/full ] || unset 'cases[1]'
for entry in "${cases[@]}"; do
  IFS='|' read -r name main setting options signal want holds <<<"$entry"
  caught=0
  for ((try = 0; try < 3 && !caught; try++)); do
    printf 'earlier jobs\n' >printer.prn
    rm -f printed.out
    QUILLON_LPT1=$setting "$quillon" $options "$main" -o LPT1 >/dev/null 2>err.txt &
    pid=$!
    [ -n "$signal" ] && wait_for_fd_in "$TMPDIR" "$pid" && kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=$?
    [ -z "$signal" ] || [ "$status" -ne 0 ] && caught=1  # else it ended first: again
  done
  [ "$caught" -eq 1 ] || { fail "$name: the run always ended before the signal"; continue; }
  if [ "$want" = fail ]; then
    [ "$status" -ne 0 ] || fail "$name: the run succeeded"
  else
    [ "$status" -eq "$want" ] || fail "$name: exit status $status, not $want: $(cat err.txt)"
  fi
  if [ "$want" != 0 ] && [[ $setting != "$work"/* ]]; then
    grep -q "LPT1" err.txt || fail "$name: the message does not name the printer: $(cat err.txt)"
  fi
  output=small.out && [ "$main" = BIG ] && output=big.out
  case $holds in
    old) [ "$(cat printer.prn)" = "earlier jobs" ] || fail "$name: the printer file was added to" ;;
    added) cmp -s printer.prn <(printf 'earlier jobs\n' && cat "$output") ||
      fail "$name: the printer file does not hold its old bytes and then the output" ;;
  esac
  [[ $setting != cat\ \>printed.out ]] || cmp -s printed.out "$output" ||
    fail "$name: the command did not get the whole output"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$name: left in the temporary folder: $(ls -A "$TMPDIR")"
done

finish "printer failures"
