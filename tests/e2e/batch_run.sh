#!/usr/bin/env bash
# The batch run against the interactive run: for a table of option sets, the same choices made
# with menu keys from a pipe and with command-line options give the same bytes. Then standard
# output, the refusals with status 2, --help, --version and a run-time error.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000

# A folder with the sample application, a printer definition file and an overflow folder.
fresh() {  # folder
  rm -rf "$work/$1" && mkdir "$work/$1" && cp "$top"/examples/*.PRG "$work/$1/" && cd "$work/$1" &&
    mkdir spill &&
    printf '27,69\r\n27,70\r\n27,45,49\r\n27,45,48\r\n27,77\r\n27,48\r\n27,50\r\nTest printer\r\n' >My.Def
}
interactive() {  # menu keys before X
  fresh keys
  printf "MAIN\r\r%bX" "$1" | "$quillon" >stdout.txt 2>stderr.txt
}
batch() {  # options...
  fresh options
  "$quillon" "$@" MAIN >stdout.txt 2>stderr.txt
}

# Menu keys | command-line options: the same choices.
table=(
  "|"
  "L|--no-listing"
  "U|--underline"
  "C|--no-capitalize"
  "H|--highlight"
  "F1|--bar=|"
  "F2|--bar=box"
  "F3#|--bar=#"
  "F0|--no-format"
  "S|--no-pages"
  "R|--no-xref"
  "BA|--index=alpha"
  "BN|--index=numeric"
  "BB|--index=both"
  "BO|--index=none"
  "WN|--width=N"
  "WW|--width=W"
  "W100\r|--width=100"
  "W40\r|--width=40"
  "N|--normal-print"
  "T90\r|--page-length=90"
  "TN|--page-length=N"
  "T0\r|--page-length=0"
  "T20\r|--page-length=20"
  "P5N|--printer=none"
  "P5YMy.Def\r|--printer=My.Def"
  "Ospill\rspill\rspill\r|--overflow-dir=spill"
  "E|--no-expand"
  "UHF2T90\r|--underline --highlight --bar=box --page-length=90"
  "LRBO|--no-listing --no-xref --index=none"
  "NP5YMy.Def\rHW78\r|--normal-print --printer=My.Def --highlight --width=78"
  "CF0SE|--no-capitalize --no-format --no-pages --no-expand"
  "F2T66\rBN|--bar=box --page-length=66 --index=numeric"
)
sums=()
for row in "${table[@]}"; do
  keys=${row%%|*}
  read -r -a options <<<"${row#*|}"
  interactive "$keys"; status=$?
  [ "$status" -eq 0 ] || { fail "keys '$keys': exit status $status: $(cat stderr.txt)"; continue; }
  batch "${options[@]}"; status=$?
  [ "$status" -eq 0 ] || { fail "options '${row#*|}': exit status $status: $(cat stderr.txt)"; continue; }
  [ -s "$work/options/MAIN.Fmt" ] || { fail "options '${row#*|}': no MAIN.Fmt"; continue; }
  cmp -s "$work/keys/MAIN.Fmt" "$work/options/MAIN.Fmt" ||
    fail "keys '$keys' and options '${row#*|}' give different outputs"
  sums+=("$(cksum <"$work/options/MAIN.Fmt")")
  [ ! -s stdout.txt ] && [ ! -s stderr.txt ] ||
    fail "options '${row#*|}': something was written to standard output or error"
done

# The option sets really differ: only a few give the default output again (--bar=|,
# --index=both, an overflow folder without spills, --width=W: no line of the samples is long).
distinct=$(printf '%s\n' "${sums[@]}" | sort -u | wc -l)
[ -n "${KEEP:-}" ] && echo "distinct outputs: $distinct of ${#table[@]}"
[ "$distinct" -ge $((${#table[@]} - 6)) ] || fail "only $distinct different outputs"
grep -aq "Listing for :  MAIN.Prg" "$work/keys/MAIN.Fmt" || fail "no listing in the last output"

# Spills to the overflow folder when memory is short: still the same bytes, and no overflow file
# left anywhere. (That the run spills there shows when the folder is missing.)
QUILLON_MEMORY=1024 interactive "Onowhere\rnowhere\rnowhere\r"; status=$?
[ "$status" -eq 3 ] || fail "small memory, missing overflow folder: exit status $status"
QUILLON_MEMORY=1024 interactive "Ospill\rspill\rspill\r"
QUILLON_MEMORY=1024 batch --overflow-dir=spill; status=$?
[ "$status" -eq 0 ] || fail "small memory: exit status $status: $(cat stderr.txt)"
cmp -s "$work/keys/MAIN.Fmt" "$work/options/MAIN.Fmt" || fail "small memory: outputs differ"
ls "$work"/options/*.Add "$work"/options/spill/*.Add >/dev/null 2>&1 && fail "overflow files left"

# -o - writes the same bytes to standard output, and nothing else.
batch -o -; status=$?
[ "$status" -eq 0 ] || fail "-o -: exit status $status"
cmp -s stdout.txt "$work/keys/MAIN.Fmt" || fail "-o - does not give the output's bytes"
[ -e MAIN.Fmt ] && fail "-o - also wrote MAIN.Fmt"
[ ! -s stderr.txt ] || fail "-o -: something on standard error: $(cat stderr.txt)"

# An existing output: status 2 and untouched; --force replaces it.
fresh options
printf 'keep me' >MAIN.Fmt
"$quillon" MAIN 2>stderr.txt; status=$?
[ "$status" -eq 2 ] || fail "existing output: exit status $status"
[ "$(cat MAIN.Fmt)" = "keep me" ] || fail "an existing output was replaced without --force"
[ "$(wc -l <stderr.txt)" -eq 1 ] && grep -q "MAIN.Fmt" stderr.txt ||
  fail "existing output: not one line naming it: $(cat stderr.txt)"
"$quillon" --force MAIN 2>stderr.txt; status=$?
[ "$status" -eq 0 ] || fail "--force: exit status $status"
cmp -s MAIN.Fmt "$work/keys/MAIN.Fmt" || fail "--force did not write the output"

# A missing main program: status 2, one line, nothing written.
fresh options
"$quillon" nosuch 2>stderr.txt; status=$?
[ "$status" -eq 2 ] || fail "missing main program: exit status $status"
grep -q "Nosuch.Prg" stderr.txt || fail "missing main program: not named: $(cat stderr.txt)"
[ -e Nosuch.Fmt ] && fail "missing main program: an output was made"

# Bad options and values: status 2 and one line each.
for bad in --bogus --width=0 --width=x --page-length=99999 --index=some --bar=ab --printer= \
  "-o"; do
  "$quillon" $bad main >stdout.txt 2>stderr.txt; status=$?
  [ "$status" -eq 2 ] || fail "$bad: exit status $status"
  [ "$(wc -l <stderr.txt)" -eq 1 ] || fail "$bad: not one line: $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$bad: something on standard output"
done
"$quillon" >/dev/null 2>&1 </dev/null  # no arguments: the interactive program, ended at once
[[ "$("$quillon" --bogus 2>&1)" == "quillon: "* ]] || fail "a bad option is not reported as quillon's"

# --help names every option with its menu letter; --version the version.
help=$("$quillon" --help); status=$?
[ "$status" -eq 0 ] || fail "--help: exit status $status"
for pair in "no-listing L" "underline U" "no-capitalize C" "highlight H" "bar F" "no-format F" \
  "no-pages S" "no-xref R" "index B" "width W" "normal-print N" "printer P" "page-length T" \
  "overflow-dir O" "no-expand E"; do
  set -- $pair
  grep -A1 -E -- "--$1" <<<"$help" | grep -q "\[$2\]" || fail "--help does not give --$1 with $2"
done
grep -q -- "--force" <<<"$help" || fail "--help does not name --force"
"$quillon" --version | grep -q "^quillon [0-9]" || fail "--version gives no version"

# A run-time error keeps its number and message.
fresh options
"$quillon" main -o none/out.fmt 2>stderr.txt; status=$?
[ "$status" -eq 3 ] || fail "missing folder: exit status $status"
grep -q "Runtime error 3" stderr.txt || fail "missing folder: no runtime error message"

# MAIN as the shell gives it: every path form gives the run started in the program's folder,
# its output in the current folder, and nothing on standard error.
fresh options
"$quillon" MAIN.PRG -o ../solo.fmt 2>stderr.txt || fail "in the folder: $(cat stderr.txt)"
mkdir -p "$work/elsewhere"
for form in "options|$work/options/MAIN.PRG" ".|options/MAIN.PRG" ".|./options/MAIN.PRG" \
  "elsewhere|../options/MAIN.PRG" "options|./MAIN.PRG"; do
  cd "$work/${form%%|*}" && rm -f MAIN.Fmt
  "$quillon" "${form#*|}" >stdout.txt 2>stderr.txt; status=$?
  [ "$status" -eq 0 ] || { fail "path ${form#*|}: exit status $status: $(cat stderr.txt)"; continue; }
  [ -s stderr.txt ] && fail "path ${form#*|}: something on standard error: $(cat stderr.txt)"
  cmp -s MAIN.Fmt "$work/solo.fmt" || fail "path ${form#*|} from ${form%%|*}: not the solo run"
done
cd "$work/options" && "$quillon" MAIN -o out.txt 2>stderr.txt && [ -f out.txt ] ||
  fail "-o out.txt is not used as given: $(ls)"

finish "batch runs"
