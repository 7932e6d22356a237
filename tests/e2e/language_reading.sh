#!/usr/bin/env bash
# The language reading through the binary: its JSON is version 2 with files named as on disk,
# its tags name the files as on disk, and --reading=dos keeps version 1.
set -uo pipefail
quillon=$1
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

cd "$work"
mkdir app
printf 'x = 1\r\nDO SUB\r\n' >app/MAIN.PRG
printf 'y = 2\r\n' >app/sub.prg
"$quillon" --reading=language --format=json app/MAIN.PRG -o out.json --tags=tags 2>err.txt
status=$?
[ "$status" -eq 0 ] || fail "language reading: status $status: $(cat err.txt)"
python3 - out.json <<'PY' || fail "language reading: the JSON is not as expected"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["version"] == 2, doc["version"]
paths = [f["path"] for f in doc["files"]]
assert paths[0] == "MAIN.PRG", paths
assert all("reached_by" in f for f in doc["files"]), doc["files"]
assert "same_10" in doc["checks"], doc["checks"]
PY
grep -q "	app/MAIN.PRG	1;\"	F" tags || fail "the tags do not name the main program as on disk: $(cat tags)"

"$quillon" --reading=dos --format=json app/MAIN.PRG -o old.json 2>err.txt
python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["version"]==1' old.json ||
  fail "the dos reading's JSON is not version 1"

"$quillon" --reading=lang app/MAIN.PRG -o x.txt 2>err.txt
status=$?
[ "$status" -eq 2 ] || fail "a bad reading: status $status"
[ "$(wc -l <err.txt)" -eq 1 ] || fail "a bad reading: not one line: $(cat err.txt)"

finish "language reading"
