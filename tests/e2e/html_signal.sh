#!/usr/bin/env bash
# A signal during an HTML run leaves nothing behind: no folder of half-written pages beside the
# output, and an earlier output as it was. Each signal is sent on a sign that the run has reached
# the step it is meant for, never after a guessed time, so that a slow machine changes nothing.
set -uo pipefail
quillon=$1
top=$2
command -v python3 >/dev/null || { echo "SKIP: python3 is needed to generate the program"; exit 77; }
source "$(dirname "$0")/common.bash"

cd "$work"
python3 "$top/bench/gen_dbase.py" --lines 300000 --out "$work" >/dev/null
"$quillon" --format=html MAIN -o SITE >/dev/null 2>&1 || fail "the first run failed"
[ -f SITE/index.html ] || fail "no SITE/index.html"
printf 'kept' >SITE/earlier.txt  # tells the earlier output from a new one
before=$(cd SITE && ls -A | md5sum)
leftovers() { find . -maxdepth 1 -name 'SITE.*'; }

# Waits until a file matches the pattern $1 or the process $2 has ended (status 1).
wait_for() {
  local stat
  until compgen -G "$1" >/dev/null; do
    read -r stat <"/proc/$2/stat" 2>/dev/null || return 1
    [[ $stat != *") Z "* ]] || return 1
  done
}

# The step, and the sign that the run is in it.
cases=(
  "the program being read|SITE.new.*"
  "the pages being written|SITE.new.*/*.html"
)
for case in "${cases[@]}"; do
  IFS='|' read -r step sign <<<"$case"
  caught=0
  for ((try = 0; try < 3 && !caught; try++)); do
    "$quillon" --format=html --force MAIN -o SITE >/dev/null 2>&1 &
    pid=$!
    wait_for "$sign" "$pid" && kill -TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    if [ "$status" -eq 0 ]; then  # ended before the sign was seen: again, from the earlier output
      [ -d SITE ] && printf 'kept' >SITE/earlier.txt
      continue
    fi
    caught=1
    [ "$status" -eq 143 ] || fail "SIGTERM with $step: exit status $status, not that of the signal"
    [ -z "$(leftovers)" ] || fail "SIGTERM with $step: left beside the output: $(leftovers)"
    [ "$(cd SITE && ls -A | md5sum)" = "$before" ] || fail "SIGTERM with $step: the old output changed"
  done
  [ "$caught" -eq 1 ] || fail "the run never reached $step before it ended"
done

# Without a signal, --force replaces the earlier output whole.
"$quillon" --format=html --force MAIN -o SITE >/dev/null 2>&1 || fail "a run with --force failed"
[ -f SITE/index.html ] && [ ! -e SITE/earlier.txt ] || fail "--force did not replace the earlier output"
[ -z "$(leftovers)" ] || fail "after --force: left beside the output: $(leftovers)"

finish "html_signal"
