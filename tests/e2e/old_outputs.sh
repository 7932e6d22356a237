#!/usr/bin/env bash
# An old output is replaced only by a complete new one: for each way a run can end, the file
# under the output's name afterwards is the old one or the new one, never a part, and no
# temporary file is left. A link to the output keeps pointing where it did, and the output
# keeps its permissions.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

fresh() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$top"/examples/*.PRG "$work/run/" && cd "$work/run"
  printf 'the old output' >MAIN.Fmt
}
leftovers() { find . -name '.quillon-*'; }
# The output of a complete run, made once in a folder of its own.
mkdir "$work/solo" && cp "$top"/examples/*.PRG "$work/solo/" && (cd "$work/solo" && "$quillon" MAIN)
new=$work/solo/MAIN.Fmt

# How the run ends | keys (interactive) or options (batch) | what MAIN.Fmt holds afterwards
cases=(
  "ESC at the output question|keys:MAIN\r\033|old"
  "N at the overwrite question|keys:MAIN\r\rN\033|old"
  "Y, then ESC on the options menu|keys:MAIN\r\rY\033|old"
  "Y, then a whole run|keys:MAIN\r\rYX|new"
  "a batch run with --force|batch:--force MAIN|new"
  "a batch run refused without --force|batch:MAIN|old"
  "a called program that cannot be read|unreadable:--force BROKEN -o MAIN.Fmt|old"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name how want <<<"$entry"
  fresh
  printf 'DO MEM\r\n' >BROKEN.PRG
  case $how in
    keys:*) printf "${how#keys:}" | "$quillon" >/dev/null 2>&1 ;;
    batch:*) "$quillon" ${how#batch:} >/dev/null 2>&1 ;;
    unreadable:*)
      unreadable_file_possible || { echo "skipped: $name (no mount namespace)"; continue; }
      with_unreadable_file MEM.PRG "$quillon" ${how#unreadable:} >/dev/null 2>&1
      rm -f MEM.PRG
      ;;
  esac
  if [ "$want" = old ]; then
    [ "$(cat MAIN.Fmt)" = "the old output" ] || fail "$name: the old output was not kept as it was"
  else
    cmp -s MAIN.Fmt "$new" || fail "$name: the output is not the complete new one"
  fi
  [ -z "$(leftovers)" ] || fail "$name: temporary files left: $(leftovers)"
done

# A signal in the middle of a long run: the old output stays, the temporary file goes. (SIGINT
# is left out: a script's background jobs ignore it.)
fresh
yes 'x = y + 1' | head -n 1000000 | sed 's/$/\r/' >LONG.PRG
printf 'the old output' >LONG.Fmt
for run in "batch TERM" "batch HUP" "interactive TERM"; do
  read -r how signal <<<"$run"
  if [ "$how" = batch ]; then
    "$quillon" --force LONG >/dev/null 2>&1 &
  else
    printf 'LONG\r\rYX' | "$quillon" >/dev/null 2>&1 &
  fi
  pid=$!
  for ((i = 0; i < 100; i++)); do [ -n "$(leftovers)" ] && break; sleep 0.01; done
  [ -n "$(leftovers)" ] || fail "$how, SIG$signal: no temporary file while the run was going on"
  kill -s "$signal" $pid
  wait $pid 2>/dev/null
  status=$?
  [ "$status" -gt 128 ] || fail "$how, SIG$signal: exit status $status, not that of the signal"
  [ "$(cat LONG.Fmt)" = "the old output" ] || fail "$how, SIG$signal: the old output was not kept"
  [ -z "$(leftovers)" ] || fail "$how, SIG$signal: temporary files left: $(leftovers)"
done

# Through a link, and with permissions of its own.
fresh
mkdir elsewhere && mv MAIN.Fmt elsewhere/listing && ln -s elsewhere/listing MAIN.Fmt
chmod 640 elsewhere/listing
"$quillon" --force MAIN >/dev/null 2>&1 || fail "a run through a link failed"
[ -L MAIN.Fmt ] && [ "$(readlink MAIN.Fmt)" = elsewhere/listing ] || fail "the link was replaced"
cmp -s elsewhere/listing "$new" || fail "the link's target does not hold the new output"
[ "$(stat -c %a elsewhere/listing)" = 640 ] || fail "the output lost its permissions"
[ -z "$(leftovers)" ] || fail "link: temporary files left: $(leftovers)"

finish "old outputs"
