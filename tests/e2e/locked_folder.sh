#!/usr/bin/env bash
# An old output that can be written in a folder that takes no new file: the new output is
# written aside in the temporary folder and copied over the old one only when the whole run has
# succeeded; a run ended by a signal or a failure leaves the old output byte for byte, and
# nothing is left in the temporary folder. Root writes into any folder, so the runs are made as
# an ordinary user (nobody); where that cannot be done the script is skipped.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 ||
    { echo "SKIP: no setpriv or no user nobody to run as"; exit 77; }
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
fi
chmod 755 "$work" && cd "$work" || exit 1
mkdir -m 777 tmp run && cd run || exit 1
export TMPDIR=$work/tmp
yes 'x = y + 1' | head -n 2000000 | sed 's/$/\r/' >BIG.PRG
printf 'DO MEM\r\n' >>BIG.PRG
chmod 777 . && chmod 666 BIG.PRG
"${as_user[@]}" "$quillon" BIG -o new.fmt 2>err.txt || fail "the run for the new output failed: $(cat err.txt)"
mkdir locked && printf 'the old output' >locked/out.fmt && chmod 666 locked/out.fmt && chmod 555 locked
"${as_user[@]}" touch locked/probe 2>/dev/null && { echo "SKIP: the folder takes new files"; exit 77; }
inode=$(stat -c %i locked/out.fmt)

# Waits until the run $1 has its output open in the temporary folder, or has ended (status 1).
wait_for_aside() {
  until ls -l "/proc/$1/fd" 2>/dev/null | grep "$TMPDIR/" >/dev/null; do
    [ -e "/proc/$1" ] || return 1
    grep -q '^State:.*Z' "/proc/$1/status" 2>/dev/null && return 1
  done
  return 0
}

# Name | options | how the run is ended (a signal, or nothing) | the exit status | what
# locked/out.fmt holds afterwards
cases=(
  "SIGTERM|--force BIG -o locked/out.fmt|TERM|143|old"
  "SIGHUP|--force BIG -o locked/out.fmt|HUP|129|old"
  "a run that fails at the end (a full disk for the tags)|--force --tags=/dev/full BIG -o locked/out.fmt||101|old"
  "a whole run|--force BIG -o locked/out.fmt||0|new"
)
[ -w /dev/full ] || cases=("${cases[@]:0:2}" "${cases[@]:3}")
for entry in "${cases[@]}"; do
  IFS='|' read -r name options signal want holds <<<"$entry"
  caught=0
  for ((try = 0; try < 3 && !caught; try++)); do
    printf 'the old output' >locked/out.fmt  # the same file, as root may write it
    "${as_user[@]}" "$quillon" $options >/dev/null 2>err.txt &
    pid=$!
    if [ -n "$signal" ]; then
      wait_for_aside "$pid" && kill -s "$signal" "$pid" 2>/dev/null
    fi
    wait "$pid"
    status=$?
    [ -z "$signal" ] || [ "$status" -ne 0 ] && caught=1  # else it ended first: again
  done
  [ "$caught" -eq 1 ] || { fail "$name: the run always ended before the signal"; continue; }
  [ "$status" -eq "$want" ] || fail "$name: exit status $status, not $want: $(cat err.txt)"
  if [ "$holds" = old ]; then
    [ "$(cat locked/out.fmt)" = "the old output" ] || fail "$name: the old output was not kept"
  else
    cmp -s locked/out.fmt new.fmt || fail "$name: the output is not the complete new one"
  fi
  [ "$(stat -c %i locked/out.fmt)" = "$inode" ] && [ "$(stat -c %a locked/out.fmt)" = 666 ] ||
    fail "$name: the old output's file or permissions were not kept"
  [ -z "$(ls -A "$TMPDIR")" ] || fail "$name: left in the temporary folder: $(ls -A "$TMPDIR")"
  grep -q 'tmp' err.txt && fail "$name: a message names the temporary folder: $(cat err.txt)"
done

finish "locked folder"
