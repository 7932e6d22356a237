#!/usr/bin/env bash
# What appears under an output's name while a run goes on is kept: a file or folder made there
# by someone else between the start and the end of the run is never replaced or removed, the
# run fails naming it, and none of the run's outputs is put in place (all of them or none).
# Each newcomer is made on a sign that the run has started (its new output beside the name),
# with noclobber, so that a run that ended first is seen and tried again, never guessed.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cd "$work" || exit 1
yes 'x = y + 1' | head -n 200000 | sed 's/$/\r/' >BIG.PRG
cp BIG.PRG kept.PRG

# Waits until a file matches the pattern $1 or the process $2 has ended (status 1).
wait_for() {
  local stat
  until compgen -G "$1" >/dev/null; do
    read -r stat <"/proc/$2/stat" 2>/dev/null || return 1
    [[ $stat != *") Z "* ]] || return 1
  done
}
leftovers() { find . -maxdepth 2 \( -name '.quillon-*.tmp' -o -name '*.new.*' -o -name '*.old*' \); }

# A folder of an earlier HTML output, for the runs with --force.
"$quillon" --format=html --no-xref --index=none BIG -o earlier.html >/dev/null 2>&1 ||
  fail "the run for an earlier HTML output failed"

# Name | options | the name that appears | file or folder | the sign the run has started |
# what is there at the start (none, or earlier: an earlier HTML output) | the outputs that must
# not be there afterwards
cases=(
  "dos, a file|BIG -o out.fmt|out.fmt|file|.quillon-*|none|"
  "text, a file|--format=text BIG -o out.txt|out.txt|file|.quillon-*|none|"
  "json, a file|--format=json BIG -o out.json|out.json|file|.quillon-*|none|"
  "dos with --force, a file|--force BIG -o out.fmt|out.fmt|file|.quillon-*|none|"
  "dos, a folder|BIG -o out.fmt|out.fmt|folder|.quillon-*|none|"
  "html, a folder|--format=html BIG -o site|site|folder|site.new.*|none|"
  "html with --force, a folder|--format=html --force BIG -o site|site|folder|site.new.*|none|"
  "html, a file|--format=html BIG -o site|site|file|site.new.*|none|"
  "html with --force, the earlier output replaced by a folder|--format=html --force BIG -o site|site|folder|site.new.*|earlier|"
  "the tags file of a dos run|--tags=tags BIG -o out.fmt|tags|file|.quillon-*|none|out.fmt"
  "the tags file of a json run|--format=json --tags=tags BIG -o out.json|tags|file|.quillon-*|none|out.json"
  "the tags file of an html run|--format=html --tags=tags BIG -o site|tags|file|site.new.*|none|site"
  "the tags file of a dos run with --force|--force --tags=tags BIG -o out.fmt|tags|file|.quillon-*|none|out.fmt"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name options target kind sign start absent <<<"$entry"
  made=0
  for ((try = 0; try < 3 && !made; try++)); do
    rm -rf out.* site tags
    [ "$start" = earlier ] && cp -r earlier.html site
    "$quillon" $options >/dev/null 2>err.txt &
    pid=$!
    if wait_for "$sign" "$pid"; then
      if [ "$start" = earlier ]; then  # the user's folder takes the earlier output's place
        rm -rf site && mkdir site && printf 'mine' >site/notes.txt && made=1
      elif [ "$kind" = folder ]; then
        mkdir "$target" 2>/dev/null && printf 'mine' >"$target/notes.txt" && made=1
      else
        (set -o noclobber && printf 'mine' >"$target") 2>/dev/null && made=1
      fi
    fi
    wait "$pid"
    status=$?
  done
  [ "$made" -eq 1 ] || { fail "$name: the run always ended before the newcomer could be made"; continue; }
  [ "$status" -ne 0 ] || fail "$name: the run succeeded"
  grep -q "$target.*appeared while the run went on\|$target.*no longer\|$target.*does not hold" err.txt ||
    fail "$name: the message does not name $target and what happened: $(cat err.txt)"
  if [ "$kind" = folder ]; then
    [ "$(cat "$target/notes.txt" 2>/dev/null)" = mine ] && [ "$(ls -A "$target")" = notes.txt ] ||
      fail "$name: the folder made meanwhile was not kept as it was"
  else
    [ "$(cat "$target" 2>/dev/null)" = mine ] || fail "$name: the file made meanwhile was not kept"
  fi
  for output in $absent; do
    [ ! -e "$output" ] || fail "$name: $output was put in place though the run failed"
  done
  [ -z "$(leftovers)" ] || fail "$name: left behind: $(leftovers)"
done
cmp -s BIG.PRG kept.PRG || fail "the input was changed"

# With nothing appearing, every output of the run is in place at the end, and an old output
# keeps its permissions (a 664 file stays 664 under umask 022).
rm -rf out.* site tags
printf 'old' >out.fmt && printf '!_TAG_ old\n' >tags && chmod 664 out.fmt tags
(umask 022 && "$quillon" --force --tags=tags BIG -o out.fmt) 2>err.txt ||
  fail "a run over old outputs failed: $(cat err.txt)"
[ "$(stat -c %a out.fmt)" = 664 ] || fail "the replaced output lost its permissions"
[ "$(stat -c %a tags)" = 664 ] || fail "the replaced tags file lost its permissions"
grep -q "Listing for" out.fmt && grep -q "^BIG	" tags || fail "the outputs were not replaced"

finish "outputs made meanwhile"
