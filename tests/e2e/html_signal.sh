#!/usr/bin/env bash
# A signal during an HTML run leaves nothing behind: no folder of half-written pages beside the
# output, and an earlier output as it was.
set -uo pipefail
quillon=$1
top=$2
command -v python3 >/dev/null || { echo "SKIP: python3 is needed to generate the program"; exit 77; }
source "$(dirname "$0")/common.bash"

cd "$work"
python3 "$top/bench/gen_dbase.py" --lines 300000 --out "$work" >/dev/null
"$quillon" --format=html MAIN -o SITE >/dev/null 2>&1 || fail "the first run failed"
[ -f SITE/index.html ] || fail "no SITE/index.html"
before=$(cd SITE && ls | md5sum)

for delay in 0.2 0.6; do
  "$quillon" --format=html --force MAIN -o SITE >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  leftovers=$(find . -maxdepth 1 -name 'SITE.*' | wc -l)
  [ "$leftovers" -eq 0 ] || fail "after SIGTERM at ${delay}s: $(find . -maxdepth 1 -name 'SITE.*')"
  [ "$(cd SITE && ls | md5sum)" = "$before" ] || fail "after SIGTERM at ${delay}s the old output changed"
done

finish "html_signal"
