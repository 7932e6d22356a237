#!/usr/bin/env bash
# Settings of the environment with bad values stop the run before anything is written: one line
# on standard error naming the variable, exit status 2, in the batch and the interactive run.
# Sound values, with the suffixes QUILLON_MEMORY takes, run as usual.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1

bad=(
  QUILLON_MEMORY=abc QUILLON_MEMORY=1e15 QUILLON_MEMORY=0x1000 QUILLON_MEMORY=-1 QUILLON_MEMORY=0
  QUILLON_MEMORY=12KB SOURCE_DATE_EPOCH=abc SOURCE_DATE_EPOCH=-5 SOURCE_DATE_EPOCH=253402300800
  SOURCE_DATE_EPOCH=67768036191676799 QUILLON_LPT1=/ QUILLON_LPT3=. "QUILLON_PRN=cat
>x"
)
for setting in "${bad[@]}"; do
  variable=${setting%%=*}
  for how in batch interactive; do
    rm -f ./*.Fmt
    if [ $how = batch ]; then
      env "$setting" timeout 20 "$quillon" MAIN >out.txt 2>err.txt
    else
      printf 'MAIN\r\rX' | env "$setting" timeout 20 "$quillon" >out.txt 2>err.txt
    fi
    status=$?
    [ "$status" -eq 2 ] || fail "$how, $setting: exit status $status, not 2"
    [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^quillon: $variable: " err.txt ||
      fail "$how, $setting: not one line naming $variable: $(cat err.txt)"
    [ -z "$(find . -iname '*.fmt' -o -name '.quillon-*')" ] || fail "$how, $setting: a file was written"
  done
done

for setting in QUILLON_MEMORY=4K QUILLON_MEMORY=256k QUILLON_MEMORY=64M QUILLON_MEMORY=1G \
  SOURCE_DATE_EPOCH=0 SOURCE_DATE_EPOCH=253402300799 QUILLON_LPT1=/dev/null SOURCE_DATE_EPOCH=; do
  rm -f ./*.Fmt
  env "$setting" timeout 60 "$quillon" MAIN >out.txt 2>err.txt || fail "$setting: $(cat err.txt)"
  [ -s MAIN.Fmt ] || fail "$setting: no output"
done

finish "bad settings"
