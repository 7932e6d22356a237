#!/usr/bin/env bash
# The tags file in stock vim: a jump to a tag (what Ctrl-] does on the word under the cursor)
# from every spelling the code uses finds the definition, with vim's default letter-case
# matching and with 'ignorecase' (its binary search over the case-folded order).
set -uo pipefail
quillon=$1
source "$(dirname "$0")/common.bash"
command -v vim >/dev/null || { echo "skipped: no vim"; exit 77; }

cd "$work"
printf 'DO PEGRESP\r\ndo pegresp\r\nDO Sub\r\n' >MAIN.PRG
printf '* the procedures\r\n\r\nPROC Pegresp\r\nRETU\r\n' >SUB.PRG
"$quillon" --reading=language --format=json MAIN -o out.json --tags=tags 2>err.txt ||
  fail "the run failed: $(cat err.txt)"

# Jumps to WORD from MAIN.PRG with the settings; prints the file and line reached.
jump() {  # word, vim settings
  rm -f where.txt
  timeout 20 vim -u NONE -i NONE -N -es -c "set $2" -c "silent! tag $1" \
    -c 'call writefile([expand("%:t") . ":" . line(".")], "where.txt")' -c 'qa!' MAIN.PRG \
    </dev/null >/dev/null 2>&1
  cat where.txt 2>/dev/null
}
for settings in noignorecase ignorecase; do
  for word in PEGRESP pegresp Pegresp; do
    got=$(jump "$word" "$settings")
    [ "$got" = "SUB.PRG:3" ] || fail "$settings: tag $word reached '$got', not SUB.PRG:3"
  done
  got=$(jump Sub "$settings")
  [ "$got" = "SUB.PRG:1" ] || fail "$settings: tag Sub reached '$got', not SUB.PRG:1"
done

finish "tags in vim"
