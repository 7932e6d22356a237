#!/usr/bin/env bash
# The files a program names are read only inside the application's folder: an #include of an
# absolute path, of ".." out of the folder or of a link that leads outside is not read (nothing
# of it in any output), is warned about at its line and column on standard error, and is a
# missing target of the checks, as a missing include is; a link that stays inside is read. A
# DO of a link that leads outside is not read either. (The dos reading, in every format.)
set -uo pipefail
quillon=$(realpath "$1")
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
cd "$work" || exit 1
mkdir -p app/inc outside
printf 'SECRET_OUTSIDE = 1\r\n' >outside/secret.ch
printf 'INSIDE_DEFS = 1\r\n' >app/inc/defs.ch
ln -s ../outside/secret.ch app/out.ch
ln -s inc/defs.ch app/in.ch
ln -s ../outside app/up
printf 'SECRET_PROGRAM = 1\r\n' >outside/LIB.PRG
ln -s ../outside/LIB.PRG app/LIB.PRG

# Name | the line of the main program | what is read (inside: the file's words are listed;
# outside or missing: the warning's words) | the column of the warning
cases=(
  "the password file|#include \"/etc/passwd\"|outside|absolute path|11"
  ".. out of the folder|#include \"../outside/secret.ch\"|outside|climbs out|11"
  ".. out and back in|#include \"../app/inc/defs.ch\"|outside|climbs out|11"
  "a link that leads outside|#include \"out.ch\"|outside|link that leads outside|11"
  "a folder link that leads outside|   #include \"up/secret.ch\"|outside|link that leads outside|14"
  "a link that stays inside|#include \"in.ch\"|inside|INSIDE_DEFS|"
  "a file inside by a path|#include \"inc/defs.ch\"|inside|INSIDE_DEFS|"
  ".. that stays inside|#include \"inc/../inc/defs.ch\"|inside|INSIDE_DEFS|"
  "a missing include|#include \"nothere.ch\"|missing|not found|11"
  "a DO of a link that leads outside|DO LIB|program|LIB|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name line read words column <<<"$entry"
  for dialect in foxpro clipper; do
    printf '%s\r\nx = 1\r\n' "$line" >app/MAIN.PRG
    rm -rf out.*
    for format in text json html; do
      "$quillon" --reading=dos --dialect=$dialect --format=$format --checks app/MAIN -o out.$format \
        >/dev/null 2>err.$format
      status=$?
      [ "$status" -eq 0 ] || fail "$name, $dialect, $format: exit status $status: $(cat err.$format)"
      if grep -rq "SECRET" out.$format; then
        fail "$name, $dialect, $format: a file outside was listed"
      fi
    done
    case $read in
      inside)
        grep -q "$words" out.text || fail "$name, $dialect: the file inside was not listed"
        [ ! -s err.text ] || fail "$name, $dialect: a warning: $(cat err.text)"
        ;;
      program)
        grep -q "LIB" err.text || fail "$name, $dialect: no warning names $words: $(cat err.text)"
        ;;
      *)
        grep -q "^app/MAIN.PRG:1:$column: warning: .*$words" err.text ||
          fail "$name, $dialect: no warning at 1:$column saying \"$words\": $(cat err.text)"
        python3 -c 'import json, sys; sys.exit(0 if json.load(open("out.json"))["checks"]["missing"] else 1)' ||
          fail "$name, $dialect: not a missing target of the checks in JSON"
        grep -q "missing" out.text || fail "$name, $dialect: not a missing target of the checks"
        ;;
    esac
  done
done

# The dos reading of a program with no such include writes what it always wrote.
printf 'x = 1\r\nDO INSIDE\r\n' >app/MAIN.PRG && printf 'y = 2\r\n' >app/INSIDE.PRG
"$quillon" app/MAIN -o plain.fmt 2>err.txt && grep -q "Beginning of Include File:  INSIDE.Prg\|Beginning of Include File:  INSIDE.PRG" plain.fmt ||
  fail "a called file inside was not listed: $(cat err.txt)"

finish "include paths"
