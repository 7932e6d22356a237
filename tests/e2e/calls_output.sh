#!/usr/bin/env bash
# The outputs written from the calls of a run, on the ledger fixture: the tags file read back
# (every tag's file and line hold its definition; readtags finds a tag in any letter case), a
# tags file in another folder, a main program in a folder, the refusal to replace a file that
# is no tags file, and the JSON document (it parses, and its names and references are the dos
# cross reference of the same run).
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

cp "$top"/tests/fixtures/ledger/*.PRG "$work/" && cd "$work" || exit 1
mkdir sub
"$quillon" --tags=tags --printer=none --no-pages -o OUT.TXT MAIN 2>/dev/null || fail "tags run"
# The JSON is compared with the dos report below: both of the dos reading.
"$quillon" --reading=dos --tags=sub/tags --format=json -o OUT.JSON MAIN 2>/dev/null ||
  fail "json run"

# --- Tags ---
[ "$(grep -vc '^!_TAG_' tags)" = 10 ] || fail "7 definitions and 3 files expected as tags"
grep -q $'^!_TAG_FILE_SORTED\t2\t' tags || fail "tags file says it is sorted with case folded"
grep -v '^!_TAG_' tags | LC_ALL=C sort -c -s -f -t $'\t' -k1,1 || fail "tags not sorted"
grep -v '^!_TAG_' tags >tags.body
while IFS=$'\t' read -r name path address kind; do
  line=${address%;\"}
  text=$(sed -n "${line}p" "$path" | tr -d '\r')
  case $kind in
    p) grep -qix "procedure $name" <<<"$text" || fail "tag $name: $path:$line is '$text'" ;;
    f) grep -qix "function $name" <<<"$text" || fail "tag $name: $path:$line is '$text'" ;;
    F) [ "$line" = 1 ] && [ "$(basename "${path%.*}" | tr a-z A-Z)" = "$(tr a-z A-Z <<<"$name")" ] ||
      fail "file tag $name: $path:$line" ;;
    *) fail "tag $name has kind '$kind'" ;;
  esac
done <tags.body
if command -v readtags >/dev/null; then
  found=$(readtags -t tags -i settle | cut -f1-3)
  [ "$found" = $'Settle\tLIBRARY.PRG\t12' ] || fail "readtags -i settle gave '$found'"
fi
grep -q $'^Post\t../LIBRARY.PRG\t2;"\tp$' sub/tags || fail "paths relative to the tags file's folder"

# A main program named with its folder: tags paths from the tags file's folder, JSON paths from
# the program's folder.
mkdir app && cp "$top"/tests/fixtures/ledger/*.PRG app/
"$quillon" --tags=app.tags --format=json -o APP.JSON app/MAIN 2>/dev/null || fail "app run"
grep -q $'^Settle\tapp/LIBRARY.PRG\t12;"\tp$' app.tags || fail "tags of a program in a folder"
python3 -c '
import json, sys
paths = [f["path"] for f in json.load(open("APP.JSON"))["files"]]
sys.exit(paths != ["MAIN.PRG", "LIBRARY.PRG", "SETUP.PRG"])' || fail "JSON paths from the program's folder"

# The program's folder as ./app and ../: paths without dot steps.
(cd sub && "$quillon" --tags=../dot.tags --format=json -o ../DOT.JSON ./../app/MAIN 2>/dev/null) ||
  fail "./../app run"
grep -q $'^Settle\tapp/LIBRARY.PRG\t12;"\tp$' dot.tags || fail "tags paths of ./../app/MAIN"
python3 -c '
import json, sys
paths = [f["path"] for f in json.load(open("DOT.JSON"))["files"]]
sys.exit(paths != ["MAIN.PRG", "LIBRARY.PRG", "SETUP.PRG"])' || fail "JSON paths of ./../app/MAIN"

# A tags file is written as the listing is: through a link into its target, into a pipe in
# place (never replaced by a file, never read to see what it is), and its folder must exist.
echo '!_TAG_ old' >real.tags && ln -s real.tags link.tags
"$quillon" --tags=link.tags -o OUT3.TXT MAIN 2>/dev/null || fail "tags through a link"
[ -L link.tags ] && [ "$(grep -vc '^!_TAG_' real.tags)" = 10 ] || fail "the link replaced, not its target"
mkfifo pipe.tags
timeout 5 "$quillon" --tags=pipe.tags -o OUT4.TXT MAIN 2>/dev/null
[ $? = 2 ] || fail "a pipe as tags file without --force: not refused at once"
exec 3<>pipe.tags  # a reader (and a writer, so that opening it never waits)
timeout 5 "$quillon" --force --tags=pipe.tags -o OUT4.TXT MAIN 2>/dev/null || fail "tags into a pipe"
while IFS= read -r -t 1 line <&3; do echo "$line"; done >piped.tags
exec 3<&-
[ -p pipe.tags ] && [ "$(grep -vc '^!_TAG_' piped.tags)" = 10 ] || fail "the pipe replaced or not written"
"$quillon" --tags=nowhere/tags -o OUT5.TXT MAIN 2>/dev/null
[ $? = 2 ] && [ ! -e OUT5.TXT ] || fail "a tags file in no folder: the run was not refused"
"$quillon" --format=html --reading=dos -o site --tags=site/tags MAIN 2>/dev/null &&
  [ "$(grep -vc '^!_TAG_' site/tags)" = 10 ] || fail "tags inside the folder of HTML pages the run makes"
# Never over a program of the run, nor over the output.
cp LIBRARY.PRG library.keep
"$quillon" --force --tags=LIBRARY.PRG -o OUT6.TXT MAIN 2>/dev/null
[ $? = 5 ] && cmp -s LIBRARY.PRG library.keep || fail "a called program replaced by the tags file"
"$quillon" --tags=OUT7.TXT -o OUT7.TXT MAIN 2>/dev/null
[ $? = 2 ] && [ ! -e OUT7.TXT ] || fail "the output as tags file: the run was not refused"
ls -a | grep -q quillon && fail "a temporary file was left: $(ls -a | grep quillon)"

echo "not a tags file" >notes.txt
"$quillon" --tags=notes.txt -o OUT2.TXT MAIN 2>err.txt
[ $? = 2 ] && [ "$(cat notes.txt)" = "not a tags file" ] || fail "a file that is no tags file replaced"
"$quillon" --tags=tags -o OUT2.TXT --force MAIN 2>/dev/null || fail "a tags file is replaced"

# --- JSON ---
python3 -m json.tool OUT.JSON >/dev/null || fail "the JSON does not parse"
"$quillon" --format=json MAIN 2>/dev/null && python3 -m json.tool MAIN.json >/dev/null ||
  fail "without -o the JSON goes to MAIN.json"
python3 - OUT.JSON OUT.TXT <<'PY' || fail "JSON names and references differ from the dos report"
import json, re, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
# The cross reference of the dos output: a name at column 6, then its numbers, "*" outside blocks.
xref, part = [], "listing"
for line in open(sys.argv[2], encoding="latin-1", newline="").read().split("\r\n"):
    m = re.match(r"^     (\S+) +(\d.*)$", line)
    if part != "done" and m and not re.match(r"^ +\d+ :", line):
        part = "xref"
        xref.append((m.group(1), []))
        rest = m.group(2)
    elif part == "xref" and re.match(r"^ {6,}\d", line):
        rest = line
    else:
        if part == "xref":
            part = "done"
        continue
    for n, star in re.findall(r"(\d+)(\*?)", rest):
        xref[-1][1].append((int(n), star == "*"))
got = [(n["name"], [(r["listing_line"], r["outside_blocks"]) for r in n["refs"]])
       for n in doc["names"]]
assert xref and got == xref, (got, xref)
for key in ("files", "definitions", "calls", "names", "checks", "totals"):
    assert key in doc, key
assert doc["checks"] == {"missing": ["ARCHIVE"], "never_called": ["UNUSED"],
                         "defined_more_than_once": ["HELPER"], "used_once": ["AMONUT"]}
tax = [c for c in doc["calls"] if c["target"] == "Tax"]
assert tax == [{"caller": "MAIN.Prg", "caller_kind": "file", "target": "Tax",
                "target_kind": "function", "file": "MAIN.Prg", "line": 6,
                "listing_line": 6}], tax
PY

finish "calls output"
