#!/usr/bin/env bash
# Runs that share a folder: several at once, each spilling its variables and its procedure table
# to overflow files, give each the output of the same run made alone; a run that fails to start
# meanwhile changes nothing; the user's files and links with the overflow files' names, in any
# letter case, are never read, written or erased.
set -uo pipefail
quillon=$(realpath "$1")
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
# Small enough that the variables spill many times over.
export QUILLON_MEMORY=16384

# A main program of 300 procedures (more than the table's 200) with names and variables of its
# own, so that two applications' indexes and cross references cannot agree by chance.
application() {  # prefix
  local p=$1 i
  printf 'SET PROCEDURE TO %sProcs\r\nDO %sFirst\r\n' "$p" "$p"
  for ((i = 1; i <= 300; i++)); do
    printf 'PROCEDURE %sP%d\r\n  %sv%d = %sv%d + %d\r\n  IF %sw%d > 0\r\n    ? %sv%d\r\n  ENDIF\r\nRETURN\r\n' \
      "$p" $i "$p" $i "$p" $((i % 37)) $i "$p" $((i % 11)) "$p" $i
  done
}
procs() {  # prefix
  local p=$1 i
  for ((i = 1; i <= 250; i++)); do
    printf 'FUNCTION %sF%d\r\nPARAMETERS %sa\r\nRETURN %sa * %d + %su%d\r\n' "$p" $i "$p" "$p" $i "$p" $((i % 13))
  done
}
write_apps() {  # folder
  mkdir -p "$1"
  local p
  for p in Alpha Beta; do
    application $p >"$1/${p^^}.PRG"
    procs $p >"$1/${p^^}PROCS.PRG"
    printf 'x = 1\r\n' >"$1/${p^^}FIRST.PRG"
  done
}

# The outputs of each application made alone, each in a folder of its own.
for app in ALPHA BETA; do
  write_apps "$work/solo-$app"
  (cd "$work/solo-$app" && "$quillon" "$app" -o "$app.OUT" 2>err.txt) ||
    fail "solo run of $app: $(cat "$work/solo-$app/err.txt")"
  grep -q "Alphabetic Sort of Procedures" "$work/solo-$app/$app.OUT" ||
    fail "solo run of $app: no procedure index"
done

# The user's own files and links under the overflow files' names, in several letter cases.
write_apps "$work/shared"
cd "$work/shared" || exit 1
mkdir elsewhere && printf 'keep me\r\n' >elsewhere/target && chmod a-w elsewhere/target
names=(VellVars.Add vellvars.add VELLPROC.ADD VellInc.Add vellinc.ADD)
for name in "${names[@]}"; do printf 'the user'"'"'s %s\r\n' "$name" >"$name"; done
ln -s elsewhere/target VellProc.Add
ln -s elsewhere/target VELLVARS.ADD
listing() { find . ! -name '*.OUT' ! -name 'err.*' -printf '%p %s %y %m %l\n' | sort; }
before=$(listing)

# Runs at once in one folder: both applications twice each, and meanwhile runs that fail to
# start (no such main program; the interactive program left with ESC at the first prompt).
pids=()
for round in 1 2; do
  for app in ALPHA BETA; do
    "$quillon" "$app" -o "$app-$round.OUT" 2>"err.$app-$round" &
    pids+=($!)
  done
done
for round in 1 2 3; do
  "$quillon" NOSUCH >/dev/null 2>"err.nosuch-$round"
  [ $? -eq 2 ] || fail "a run with no such main program did not end with status 2"
  printf '\033' | "$quillon" >/dev/null 2>&1
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a parallel run ended with status $?"; done
for round in 1 2; do
  for app in ALPHA BETA; do
    cmp -s "$app-$round.OUT" "$work/solo-$app/$app.OUT" ||
      fail "$app, run $round of four at once: the output differs from the run made alone"
  done
done

# A run whose output is named like an overflow file keeps it.
"$quillon" --force ALPHA -o VellVars.Add 2>err.named || fail "output VellVars.Add: $(cat err.named)"
cmp -s VellVars.Add "$work/solo-ALPHA/ALPHA.OUT" || fail "output VellVars.Add was not kept"
printf 'the user'"'"'s VellVars.Add\r\n' >VellVars.Add

[ "$(listing)" = "$before" ] || fail "the folder changed: $(diff <(echo "$before") <(listing))"
for name in "${names[@]}"; do
  [ "$(cat "$name")" = "the user's $name"$'\r' ] || fail "$name was changed"
done
[ "$(cat elsewhere/target)" = $'keep me\r' ] || fail "the target of a link was written"
[ -L VellProc.Add ] && [ -L VELLVARS.ADD ] || fail "a link with an overflow file's name went"
ls -a | grep -q '^\.quillon' && fail "temporary files were left: $(ls -a)"

finish "parallel runs"
