#!/usr/bin/env bash
# What a user expects of names: "-o DIR/" names the folder of HTML pages; a message names the
# user's output or a folder that is there, never a temporary file or an overflow file (which has
# no name); a tags file has a tag for every file, whatever its name holds.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1

# The folder of pages named with a slash at its end, new and replaced.
for options in "--format=html MAIN -o site/" "--format=html --force MAIN -o site/"; do
  "$quillon" $options >/dev/null 2>err.txt || fail "$options: failed: $(cat err.txt)"
  [ -f site/index.html ] || fail "$options: no site/index.html"
  [ -z "$(find . -name '*.new.*')" ] || fail "$options: left behind: $(find . -name '*.new.*')"
done

# A full disk, on a small file system of the run's own: the message names the output, and no
# file that is not there.
full_disk() {  # command...
  local user=()
  [ "$(id -u)" -eq 0 ] || user=(--map-root-user)
  mkdir -p full
  unshare --mount "${user[@]}" sh -c \
    'mount -t tmpfs -o size=192k tmpfs full 2>/dev/null || exit 77; exec "$@"' sh "$@"
}
yes 'x = y + 1' | head -n 20000 | sed 's/$/\r/' >BIG.PRG
if full_disk true 2>/dev/null; then
  # Name | options | the name the message gives
  cases=(
    "the report|BIG -o full/out.fmt|full/out.fmt"
    "the folder of pages|--format=html BIG -o full/site|full/site"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r name options names <<<"$entry"
    rm -rf out.fmt
    full_disk "$quillon" $options >/dev/null 2>err.txt
    status=$?
    [ "$status" -eq 101 ] || fail "$name on a full disk: exit status $status, not 101: $(cat err.txt)"
    grep -q "^quillon: $names: Runtime error 101" err.txt ||
      fail "$name on a full disk: the message does not name $names: $(cat err.txt)"
    grep -q "quillon-\|\.new\.\|spool\|spill\|Vell" err.txt &&
      fail "$name on a full disk: the message names a file that is not there: $(cat err.txt)"
  done
else
  echo "skipped: no mount namespace for a small file system"
fi

# Tags for a program in a folder whose name holds a tab and a line end: escaped, one line each.
folder=$'odd\tname\nhere'
mkdir "$folder" && cp MAIN.PRG UTILS.PRG "$folder/"
"$quillon" --tags=tags "$folder/MAIN" -o odd.fmt 2>err.txt || fail "the run in the odd folder failed"
grep -q '^MAIN	odd\\tname\\nhere/MAIN.PRG	1;"	F$' tags ||
  fail "no tag of the main program with its path escaped: $(cat tags)"
grep -q '^UTILS	odd\\tname\\nhere/UTILS.PRG	1;"	F$' tags || fail "no tag of the called file"
awk -F'\t' '!/^!_TAG_/ && NF != 4 { bad = 1 } END { exit bad }' tags ||
  fail "a line of the tags file has not four fields: $(cat tags)"

finish "small points"
