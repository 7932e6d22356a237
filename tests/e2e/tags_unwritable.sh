#!/usr/bin/env bash
# A tags file that cannot be written fails the run before anything is replaced: the old output
# and the old tags stay byte for byte, no input changes and nothing is left behind. Refusals
# that can be known at the start come before the run (status 2); the others at the end, before
# any output is put in place.
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cp "$top"/examples/*.PRG "$work/" && cd "$work" || exit 1
mkdir kept && cp ./*.PRG kept/

# Name | the tags file | options (with --force, over an old output; without, to a new one) |
# exit status | a word the message holds
cases=(
  "a read-only tags file|ro.tags|--force|2|read-only"
  "a called program as the tags file|UTILS.PRG|--force|5|input"
  "the main program as the tags file|MAIN.PRG|--force|2|main program"
  "a tags file in a folder that does not exist|nodir/tags|--force|2|no such folder"
  "a full disk|/dev/full|--force|101|/dev/full"
  "a file that is no tags file, without --force|notes.txt||2|no tags file"
)
[ -w /dev/full ] || cases=("${cases[@]:0:4}" "${cases[@]:5}")
for format in dos text json html; do
  output=out.$format
  for entry in "${cases[@]}"; do
    IFS='|' read -r name tags options want word <<<"$entry"
    rm -rf "$output" && printf 'the old output' >"$output"
    [ "$format" = html ] && rm -f "$output" && mkdir "$output" &&
      printf 'Quillon HTML output\n' >"$output/.quillon-html"
    [ -z "$options" ] && rm -rf "$output"
    printf '!_TAG_ the old tags\n' >ro.tags && chmod 444 ro.tags
    printf 'notes\n' >notes.txt
    before=$(find "$output" -type f -exec cat {} + 2>/dev/null | md5sum)
    "$quillon" --format=$format $options --tags="$tags" MAIN -o "$output" >/dev/null 2>err.txt
    status=$?
    [ "$status" -eq "$want" ] || fail "$format, $name: exit status $status, not $want: $(cat err.txt)"
    grep -q "$word" err.txt || fail "$format, $name: the message does not say \"$word\": $(cat err.txt)"
    if [ -z "$options" ]; then
      [ ! -e "$output" ] || fail "$format, $name: the output was made"
    else
      [ "$(find "$output" -type f -exec cat {} + | md5sum)" = "$before" ] ||
        fail "$format, $name: the old output was replaced"
    fi
    [ "$(cat ro.tags)" = '!_TAG_ the old tags' ] && [ "$(cat notes.txt)" = notes ] ||
      fail "$format, $name: a file under the tags file's name was changed"
    for f in kept/*; do cmp -s "$f" "${f#kept/}" || fail "$format, $name: ${f#kept/} was changed"; done
    left=$(find . \( -name '.quillon-*.tmp' -o -name '*.new.*' \))
    [ -z "$left" ] || fail "$format, $name: left behind: $left"
    chmod 644 ro.tags
  done
done

finish "tags file that cannot be written"
