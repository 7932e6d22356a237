#!/usr/bin/env bash
# Runs for CI on the shop fixture (two mains, MENU and NIGHTLY, sharing the procedure file
# SHARED; report.prg that no main reaches; old/ that its project file leaves out): the exit
# statuses of --fail-on, the findings in the GNU form as vim's default errorformat reads them,
# the project file's keys and faults, QUILLON_DIALECT, --format=none and -o /dev/null.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
unset QUILLON_DIALECT

cp -r "$top"/tests/fixtures/shop/. "$work/" && cd "$work" || exit 1

# --- --fail-on: 0 clean, 1 findings, 2 bad usage; every output written first ---
# MENU reaches SHARED and ENTRY: nothing missing, TAX (ENTRY.PRG line 6) used once, CLOSEUP and
# SPARE never called. NIGHTLY calls ARCHIVE, which is nowhere.
status() {
  "$quillon" "$@" >/dev/null 2>stderr.txt
  echo $?
}
while read -r expected args; do
  # shellcheck disable=SC2086
  got=$(status $args)
  [ "$got" = "$expected" ] || fail "quillon $args: status $got, not $expected"
done <<'EOF'
0 --fail-on=missing -o /dev/null MENU
1 --fail-on=missing -o /dev/null NIGHTLY
1 --fail-on=used-once -o /dev/null MENU
0 --fail-on=used-once -o /dev/null NIGHTLY
1 --fail-on=missing,twice -o /dev/null NIGHTLY
0 --fail-on=twice,dynamic,same-10 -o /dev/null MENU
1 --fail-on=any -o /dev/null MENU
0 --checks -o /dev/null NIGHTLY
2 --fail-on=typos -o /dev/null MENU
2 --fail-on= -o /dev/null MENU
EOF
"$quillon" --fail-on=missing -o NIGHTLY.LST NIGHTLY 2>/dev/null
[ $? = 1 ] && grep -q 'Total Lines Processed' NIGHTLY.LST || fail "the report is not written before status 1"

# --- Findings in the GNU form ---
"$quillon" --fail-on=missing -o /dev/null NIGHTLY 2>stderr.txt
grep -qx 'NIGHTLY.PRG:5:4: warning: ARCHIVE is called but is neither defined nor a file \[missing\]' \
  stderr.txt || fail "the missing ARCHIVE in the GNU form: $(cat stderr.txt)"
grep -q 'never-called' stderr.txt && fail "without --checks, only the findings of --fail-on are named"
"$quillon" --fail-on=missing --checks -o /dev/null MENU 2>menu.err
[ $? = 0 ] || fail "MENU has nothing missing"
for line in 'ENTRY.PRG:6:1: warning: TAX is used only once [used-once]' \
  'SHARED.PRG:6:11: warning: procedure CLOSEUP is never called [never-called]' \
  'SHARED.PRG:9:11: warning: procedure SPARE is never called [never-called]'; do
  grep -qxF "$line" menu.err || fail "MENU's findings lack '$line': $(cat menu.err)"
done
# Every line is one that vim's default errorformat takes: file, line and column, each file one
# that exists and each place the name it speaks of.
if command -v vim >/dev/null; then
  cat stderr.txt menu.err >all.err
  vim -es -N -u NONE -i NONE -c 'cgetfile all.err' \
    -c 'call writefile(map(getqflist(), {_, e -> e.valid . "|" . bufname(e.bufnr) . "|" . e.lnum . "|" . e.col}), "qf.txt")' \
    -c 'qa!' </dev/null
  [ "$(wc -l <qf.txt)" = "$(wc -l <all.err)" ] || fail "vim read $(wc -l <qf.txt) of $(wc -l <all.err) lines"
  while IFS='|' read -r valid file line column; do
    [ "$valid" = 1 ] && [ -f "$file" ] || fail "vim: '$file' is no valid place"
    word=$(grep -m1 -F "$file:$line:$column:" all.err | sed 's/.*warning: \(procedure \)\{0,1\}\([A-Z]*\).*/\2/')
    text=$(sed -n "${line}p" "$file" | cut -c"$column"- | tr a-z A-Z)
    [ "${text#"$word"}" != "$text" ] || fail "vim: $file:$line:$column is '$text', not $word"
  done <qf.txt
else
  echo "vim not installed: errorformat not checked"
fi

# --- --format=none and -o /dev/null ---
"$quillon" --format=none --tags=menu.tags MENU 2>/dev/null || fail "a tags-only run"
[ ! -e MENU.Fmt ] && grep -q $'^SHOWTOTL\tSHARED.PRG\t2;"\tp$' menu.tags ||
  fail "--format=none: a report was written, or the tags are not"
"$quillon" --format=none -o out MENU 2>/dev/null
[ $? = 2 ] && [ ! -e out ] || fail "--format=none with -o is not refused"
# No printer bytes, so the language reading: PROC Tally defines what DO Tally calls. The dos
# reading, asked for, takes no PROC and misses TALLY.
mkdir -p abbrev &&
  printf 'n = 1\r\nDO Tally WITH n\r\nRETURN\r\nPROC Tally\r\nPARAMETERS k\r\n? k\r\nRETURN\r\n' >abbrev/MAIN.PRG
"$quillon" --format=none --fail-on=missing --tags=abbrev.tags abbrev/main 2>none.err ||
  fail "--format=none: a dBASE main read in the dos reading: $(cat none.err)"
[ ! -s none.err ] && grep -q $'^Tally\tabbrev/MAIN.PRG\t4;"\tp$' abbrev.tags ||
  fail "--format=none: PROC Tally not defined: $(cat none.err abbrev.tags)"
"$quillon" --format=none --reading=dos --fail-on=missing abbrev/main 2>none.err
[ $? = 1 ] && grep -q 'TALLY is called but is neither defined nor a file \[missing\]' none.err ||
  fail "--format=none --reading=dos: not the dos reading"
rm -r abbrev abbrev.tags  # not part of the folder read below
"$quillon" -o /dev/null MENU 2>/dev/null || fail "-o /dev/null needs no --force"
[ -c /dev/null ] || fail "/dev/null replaced"
echo old >OLD.LST
"$quillon" -o OLD.LST MENU 2>/dev/null
[ $? = 2 ] && [ "$(cat OLD.LST)" = old ] || fail "an existing file is still kept without --force"

# --- Project file: its settings below the command line's; a fault is status 2, one line ---
"$quillon" --project=quillon.toml -o project.lst NIGHTLY 2>/dev/null
[ $? = 1 ] || fail "the project file's fail-on = missing does not fail NIGHTLY"
"$quillon" --project=quillon.toml --fail-on=used-once -o /dev/null NIGHTLY 2>/dev/null ||
  fail "--fail-on of the command line does not replace the project file's"
"$quillon" -o plain.lst NIGHTLY 2>/dev/null
# The project's width = 78 against the default 132 of compressed print.
awk 'length > 80 { found = 1 } END { exit found }' project.lst || fail "width = 78 not applied"
awk 'length > 80 { found = 1 } END { exit !found }' plain.lst || fail "the width without a project"
"$quillon" --project=quillon.toml --width=130 -o wide.lst NIGHTLY 2>/dev/null
cmp -s wide.lst plain.lst || fail "--width does not override the project file's width"
fault() {  # expected-text project-text
  printf '%s' "$2" >bad.toml
  "$quillon" --project=bad.toml -o /dev/null MENU 2>err.txt
  local got=$?
  [ $got = 2 ] && [ "$(wc -l <err.txt)" = 1 ] && grep -qF "$1" err.txt ||
    fail "project '$2': status $got, '$(cat err.txt)' (wanted '$1')"
}
fault 'quillon: bad.toml:2: colour: unknown key' $'width = 80\ncolour = "red"\n'
fault 'quillon: bad.toml:1: dialect: "cobol" is not dbase, foxpro or clipper' $'dialect = "cobol"\n'
fault 'quillon: bad.toml:3: width: 0 is not 1 to 255' $'\n\nwidth = 0\n'
fault 'quillon: bad.toml:1: fail-on: "typos" is not' $'fail-on = ["typos"]\n'
fault 'quillon: bad.toml:1: encoding:' $'encoding = "klingon"\n'
fault 'quillon: bad.toml:2: not TOML' $'width = 80\nmains = = 3\n'
"$quillon" --project=none.toml -o /dev/null MENU 2>err.txt
[ $? = 2 ] && grep -qx 'quillon: none.toml: cannot be read' err.txt || fail "a missing project file"

# --- QUILLON_DIALECT: below the command line and the project file ---
"$quillon" --dialect=clipper -o clipper.lst MENU 2>/dev/null
QUILLON_DIALECT=clipper "$quillon" -o env.lst MENU 2>/dev/null
cmp -s clipper.lst env.lst || fail "QUILLON_DIALECT=clipper is not the dialect of a batch run"
QUILLON_DIALECT=clipper "$quillon" --dialect=dbase -o cl.lst MENU 2>/dev/null
cmp -s cl.lst plain-menu.lst 2>/dev/null || "$quillon" -o plain-menu.lst MENU 2>/dev/null
cmp -s cl.lst plain-menu.lst || fail "--dialect does not override QUILLON_DIALECT"
printf 'dialect = "dbase"\n' >dbase.toml
QUILLON_DIALECT=clipper "$quillon" --project=dbase.toml -o pr.lst MENU 2>/dev/null
cmp -s pr.lst plain-menu.lst || fail "the project file's dialect does not override QUILLON_DIALECT"
QUILLON_DIALECT=cobol "$quillon" -o /dev/null MENU 2>err.txt
[ $? = 2 ] && grep -q QUILLON_DIALECT err.txt || fail "QUILLON_DIALECT=cobol in a batch run"

# --- The whole application: the folder, or several mains ---
mkdir run && cd run || exit 1
"$quillon" --format=json --checks ../ -o shop.json 2>folder.err
[ $? = 1 ] || fail "the project file's fail-on = missing: the folder run does not exit with 1"
python3 - shop.json <<'PY' || fail "the folder's JSON"
import json, sys
doc = json.load(open(sys.argv[1]))
files = {f["path"]: sorted(f["reached_by"]) for f in doc["files"]}
want = {"MENU.PRG": ["MENU.PRG"], "NIGHTLY.PRG": ["NIGHTLY.PRG"],
        "SHARED.PRG": ["MENU.PRG", "NIGHTLY.PRG"], "ENTRY.PRG": ["MENU.PRG"], "report.prg": []}
if files != want or len(doc["files"]) != 5:
    sys.exit(f"files and mains: {files}")
defs = sorted((d["name"].upper(), d["path"]) for d in doc["definitions"])
if defs != [("CLOSEUP", "SHARED.PRG"), ("SHOWTOTL", "SHARED.PRG"), ("SPARE", "SHARED.PRG")]:
    sys.exit(f"definitions: {defs}")
names = {n["name"].upper(): len(n["refs"]) for n in doc["names"]}
for name, count in {"SALES": 3, "NIGHTLY": 2, "AMOUNT": 2, "PRICE": 4, "LINES": 4, "TAX": 1}.items():
    if names.get(name) != count:
        sys.exit(f"{name}: {names.get(name)} references, not {count}")
checks = doc["checks"]
if [n.upper() for n in checks["never_called"]] != ["SPARE"]:
    sys.exit(f"never called across the application: {checks['never_called']}")
if [n.upper() for n in checks["missing"]] != ["ARCHIVE"]:
    sys.exit(f"missing: {checks['missing']}")
PY
grep -qxF '../report.prg:1:1: warning: no main reaches this file [unreached]' folder.err ||
  fail "the unreached file is not named: $(cat folder.err)"
grep -qxF '../SHARED.PRG:9:11: warning: procedure SPARE is never called [never-called]' folder.err ||
  grep -qxF '../SHARED.PRG:9:11: warning: procedure Spare is never called [never-called]' folder.err ||
  fail "SPARE never called, at its place from the current folder: $(cat folder.err)"
grep -q 'CLOSEUP' folder.err && fail "CLOSEUP is called by NIGHTLY: no finding"
# The report: every file listed once after the first main, one cross reference, and the file no
# main reaches in its own list.
"$quillon" --format=text --checks -o shop.txt ../ 2>/dev/null
for f in SHARED.PRG ENTRY.PRG NIGHTLY.PRG report.prg; do
  [ "$(grep -c "Beginning of Include File:  $f " shop.txt)" = 1 ] || fail "$f is not listed once"
done
grep -q 'old/MENU' shop.txt && fail "the folder the project leaves out is listed"
[ "$(grep -c 'Cross Reference Page 1$' shop.txt)" = 1 ] || fail "not one cross reference"
grep -A4 'Files No Main Reaches' shop.txt | grep -q ' report.prg  *file  *report.prg$' ||
  fail "report.prg is not in the list of files no main reaches"
# A folder is never taken as a program name; the output is named after the folder.
(cd .. && "$quillon" --format=json --fail-on=twice . 2>/dev/null) && [ -f ../"$(basename "$work")".json ] ||
  fail "quillon . : no JSON named after the folder"
"$quillon" --format=json -o none.json "$work/nowhere" 2>err.txt
[ $? = 2 ] && grep -qi 'nowhere' err.txt || fail "a folder that is not there"
# Without the project file's mains, the mains are the files nothing calls.
printf 'exclude = ["run"]\n' >bare.toml
"$quillon" --format=json --project=bare.toml -o bare.json ../ 2>/dev/null
python3 - bare.json <<'PY' || fail "the mains of a folder without named mains"
import json, sys
doc = json.load(open(sys.argv[1]))
mains = sorted(f["path"] for f in doc["files"] if f["path"] in f["reached_by"])
if mains != ["MENU.PRG", "NIGHTLY.PRG", "old/MENU.PRG", "report.prg"]:
    sys.exit(f"mains: {mains}")
PY
# Two mains named: only what they reach, each file once.
"$quillon" --format=json -o two.json ../MENU ../NIGHTLY.PRG 2>/dev/null
python3 - two.json <<'PY' || fail "two mains named"
import json, sys
doc = json.load(open(sys.argv[1]))
paths = sorted(f["path"] for f in doc["files"])
if paths != ["ENTRY.PRG", "MENU.PRG", "NIGHTLY.PRG", "SHARED.PRG"]:
    sys.exit(f"files: {paths}")
PY
# A folder whose programs all lie in subfolders: every one is read, with its path in the folder;
# a DO of a DOS path finds its folder in any letter case, a DO in a subfolder the program beside it.
mkdir -p deep/a deep/b && printf 'x = 1\r\nDO B\\Lone\r\n' >deep/a/ONE.PRG &&
  printf 'y = 2\r\n' >deep/a/TWO.PRG && printf 'z = 3\r\nDO Near\r\n' >deep/b/LONE.PRG &&
  printf 'w = 4\r\n' >deep/b/NEAR.PRG
"$quillon" --format=json -o deep.json deep 2>/dev/null
python3 - deep.json <<'PY' || fail "a folder with its programs in subfolders"
import json, sys
doc = json.load(open(sys.argv[1]))
files = {f["path"]: sorted(f["reached_by"]) for f in doc["files"]}
want = {"a/ONE.PRG": ["a/ONE.PRG"], "a/TWO.PRG": ["a/TWO.PRG"], "b/LONE.PRG": ["a/ONE.PRG"],
        "b/NEAR.PRG": ["a/ONE.PRG"]}
if files != want or doc["checks"]["missing"]:
    sys.exit(f"files and mains: {files}, missing: {doc['checks']['missing']}")
places = sorted((n["name"], r["path"], r["line"]) for n in doc["names"] for r in n["refs"])
if places != [("W", "b/NEAR.PRG", 1), ("X", "a/ONE.PRG", 1), ("Y", "a/TWO.PRG", 1),
              ("Z", "b/LONE.PRG", 1)]:
    sys.exit(f"names: {places}")
PY
# A main whose path is too long to be the run's main program is read after a shorter one.
long=$(printf 'A%.0s' {1..70}).PRG
mkdir -p lengthy && printf 'p = 1\r\n' >"lengthy/$long" && printf 'q = 2\r\n' >lengthy/SHORT.PRG
"$quillon" --format=json -o lengthy.json lengthy 2>err.txt || fail "a folder with a long main: $(cat err.txt)"
python3 - lengthy.json "$long" <<'PY' || fail "a folder with a long main"
import json, sys
doc = json.load(open(sys.argv[1]))
files = sorted((f["path"], f["reached_by"]) for f in doc["files"])
if files != [(sys.argv[2], [sys.argv[2]]), ("SHORT.PRG", ["SHORT.PRG"])]:
    sys.exit(f"files: {files}")
PY
"$quillon" --reading=dos -o /dev/null ../ 2>err.txt
[ $? = 2 ] && grep -q 'language reading' err.txt || fail "--reading=dos with a folder is not refused"

# A file deep in the folder (a path of 58 characters, named in capitals by its caller) and a
# main typed in small letters: read, listed, cross-referenced and named as on disk everywhere.
deep=Sales/Quarterly_Reports/Northern_Region/Summary_Report.prg
mkdir -p "long/${deep%/*}" &&
  printf 'x = 1\r\nSET PROCEDURE TO SALES\\QUARTERLY_REPORTS\\NORTHERN_REGION\\SUMMARY_REPORT\r\nDO Tally\r\nRETURN\r\n' >long/MAIN.PRG &&
  printf 'PROCEDURE Tally\r\ny = x + 2\r\nDO Archive\r\nRETURN\r\n' >"long/$deep"
for target in long/main long; do
  "$quillon" --format=text --fail-on=missing --force -o long.txt "$target" 2>long.err
  [ $? = 1 ] || fail "$target: the missing ARCHIVE does not fail the run"
  [ "$(cat long.err)" = "long/$deep:3:4: warning: long/${deep%/*}/Archive.PRG: not found
long/$deep:3:4: warning: ARCHIVE is called but is neither defined nor a file [missing]" ] ||
    fail "$target: the finding in the deep file: $(cat long.err)"
  grep -q 'Listing for :  MAIN.PRG ' long.txt && ! grep -q 'Main.Prg' long.txt ||
    fail "$target: the main is not named as on disk"
  [ "$(grep -c "^ *[0-9]* :   0   \*\*\* Beginning of Include File:  $deep \*\*\*$" long.txt)" = 1 ] ||
    fail "$target: the deep file is not listed once under its path"
  grep -Eq '^ +Y +[0-9]+$' long.txt || fail "$target: Y of the deep file is not cross-referenced"
  grep -Eq "^ +[0-9]+ +[0-9]+ +$deep\$" long.txt || fail "$target: the deep file is not in the index of files"
  grep -Eq "^ +[0-9]+ +[0-9]+ +Tally +$deep  Procedure\$" long.txt ||
    fail "$target: Tally's file is not named in full in the index"
  "$quillon" --format=json --force -o long.json "$target" 2>/dev/null
  python3 - long.json "$deep" <<'PY' || fail "$target: the JSON of the deep file"
import json, sys
doc = json.load(open(sys.argv[1]))
deep = sys.argv[2]
if doc["main"] != "MAIN.PRG":
    sys.exit(f"main: {doc['main']}")
files = {f["path"]: f for f in doc["files"]}
if sorted(files) != sorted(["MAIN.PRG", deep]) or any(f["name"] != p for p, f in files.items()):
    sys.exit(f"files: {doc['files']}")
if files[deep]["first_line"] == 0:
    sys.exit("the deep file is not listed")
refs = [(n["name"], r["path"], r["line"], r["listing_line"]) for n in doc["names"] for r in n["refs"]]
if sorted(r[:3] for r in refs) != [("X", "MAIN.PRG", 1), ("X", deep, 2), ("Y", deep, 2)]:
    sys.exit(f"references: {refs}")
if any(r[3] == 0 for r in refs):
    sys.exit(f"a reference with no listing line: {refs}")
if [(d["name"], d["path"], d["line"]) for d in doc["definitions"]] != [("Tally", deep, 1)]:
    sys.exit(f"definitions: {doc['definitions']}")
PY
done
# A main in a subfolder: its path whole in the page titles and the end-of-main line (the dos
# reading keeps 35 characters of them).
mkdir -p sub/Reports_Folder && printf 'x = 1\r\n' >sub/Reports_Folder/Quarterly_Summary.prg
"$quillon" --format=text -o - sub 2>/dev/null >sub.txt
grep -q '  -  -  Listing for :  Reports_Folder/Quarterly_Summary.prg  ' sub.txt &&
  grep -q ' End of Main File: Reports_Folder/Quarterly_Summary.prg$' sub.txt ||
  fail "the main's path is cut in the headings: $(grep -m2 'Listing for\|End of Main' sub.txt)"
# The dos reading, asked for, names the file of a finding as on disk too.
"$quillon" --reading=dos --fail-on=missing -o /dev/null long/main 2>long.err
grep -qxF 'long/MAIN.PRG:3:4: warning: TALLY is called but is neither defined nor a file [missing]' long.err ||
  fail "the dos reading's finding: $(cat long.err)"
cd ..

finish application_run
