#!/usr/bin/env bash
# The text output against the DOS output of the same options without printer codes: for a
# table of cases, the DOS bytes turned into text as the text format promises (LF line ends, no
# trailing blanks, the program's code page and the CP437 bar decoded into UTF-8, form feeds
# kept) equal the text output. Then colour: the SGR codes mark exactly the keywords, stripped
# they give the output without colour, and without colour no escape byte is written.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
export SOURCE_DATE_EPOCH=630000000
unset NO_COLOR

cd "$work" && cp "$top"/examples/*.PRG .
# A program in Windows 1252 with a statement that the width 78 breaks twice. It holds no byte
# 179, so in the DOS output every byte 179 is a bar.
printf '%b' '* Caf\xe9 \x80 \xb0\r\n' \
  'SET TALK OFF\r\n' \
  'DO WHILE .T.\r\n' \
  '   IF nPrice > 1\r\n' \
  '      @ 1, 1 SAY "R\xe9sum\xe9" + cFirstPartOfAVeryLongName + cSecondPartOfAVeryLongName + cThirdPartOfTheName + IIF(nPrice > 2, "dear", "cheap")\r\n' \
  '   ENDIF\r\n' \
  'ENDDO\r\n' \
  'RETURN\r\n' >WIDE.PRG

# The DOS bytes as text: the program's code page, the bar (179) as CP437 shows it.
dos_as_text() {  # encoding
  local bar
  bar=$(printf '\xb3' | iconv -f "$1" -t UTF-8 2>/dev/null || true)
  iconv -f "$1" -t UTF-8 | sed 's/\r$//; s/ *$//' |
    if [ -n "$bar" ] && [ "$bar" != "│" ]; then sed "s/$bar/│/g"; else cat; fi
}

# main | options | code page of the program
cases=(
  "MAIN||cp437"
  "MAIN|--bar=box --width=78|cp437"
  "MAIN|--underline --highlight --color=never|cp437"
  "MAIN|--page-length=20 --bar=box|cp437"
  "MAIN|--no-pages --no-format|cp437"
  "WIDE|--bar=box --width=78 --encoding=cp1252|cp1252"
  "WIDE|--width=78 --encoding=cp850 --no-pages|cp850"
  "WIDE|--bar=box --encoding=iso-8859-1 --underline|iso-8859-1"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r main options encoding <<<"$entry"
  # shellcheck disable=SC2086
  "$quillon" $options --printer=none "$main" -o - >dos.out 2>dos.err || fail "$entry: dos run"
  # shellcheck disable=SC2086
  # The same report in the same reading (text alone would take the language reading).
  "$quillon" $options --reading=dos --format=text "$main" -o - >text.out 2>text.err ||
    fail "$entry: text run"
  dos_as_text "$encoding" <dos.out >expected.out
  cmp -s expected.out text.out || { fail "$entry: text differs"; diff expected.out text.out | head -5; }
  grep -q $'\x1b' text.out && fail "$entry: an escape byte without colour"
done
# The bar is a box line in UTF-8, the program text decoded from its code page.
"$quillon" --bar=box --encoding=cp1252 --format=text WIDE -o - >wide.txt || fail "wide.txt"
grep -q '│ *│  @ 1, 1 SAY "Résumé" + CFirst' wide.txt || fail "bars and cp1252 text: $(grep SAY wide.txt)"
grep -q '\* Café € °$' wide.txt || fail "comment in cp1252: $(grep Caf wide.txt)"
[ "$(grep -c $'^\f' wide.txt)" -ge 2 ] || fail "the reports start on new pages"
grep -q $'.\f' wide.txt && fail "a form feed inside a line"
[ "$(tail -c 1 wide.txt)" = $'\f' ] || fail "the output ends with a form feed, as pr's does"

# Colour: underline (U) and bold (H) as SGR around exactly the keywords, the broken statement
# included; stripped of them, the output without colour.
for options in "--underline" "--highlight" "--underline --highlight"; do
  case "$options" in
    --underline) on=$'\e[4m' ;;
    --highlight) on=$'\e[1m' ;;
    *) on=$'\e[1;4m' ;;
  esac
  # shellcheck disable=SC2086
  "$quillon" $options --width=78 --format=text --color=always WIDE -o - >color.out
  # shellcheck disable=SC2086
  "$quillon" $options --width=78 --format=text --color=never WIDE -o - >plain.out
  sed $'s/\e\\[[0-9;]*m//g' color.out | cmp -s - plain.out || fail "$options: colour stripped differs"
  words=$(grep -o "${on/[/\\[}[A-Z]*"$'\e\\[0m' color.out | sed $'s/\e\\[[0-9;]*m//g' | tr '\n' ' ')
  [ "$words" = "SET TALK OFF DO WHILE IF SAY IIF ENDIF ENDDO RETURN " ] ||
    fail "$options: emphasised words: $words"
  [ "$(grep -c $'\e' color.out)" = 8 ] || fail "$options: lines with escape codes"
done
# A procedure's separator, written between a PROCEDURE line's scan and its listing, has no
# emphasis of its own, and the PROCEDURE line keeps its own.
"$quillon" --underline --format=text --color=always MAIN -o - >procs.out
grep $'\e' procs.out | sed $'s/\e\\[[0-9;]*m//g' | grep -q 'End of Procedure' &&
  fail "a separator line was emphasised"
grep -q $' : + 1   \e\\[4mPROCEDURE\e\\[0m ShowTotal$' procs.out ||
  fail "PROCEDURE line: $(grep ShowTotal procs.out | head -1 | cat -v)"
# auto: colour on a terminal (script gives the run one), unless NO_COLOR is set. script's
# input is held open until the run ends: at an early end of its input it may end the session.
on_terminal() {  # output file, then the environment and command
  local out=$1 holder
  shift
  rm -f hold.fifo && mkfifo hold.fifo
  sleep 60 >hold.fifo 2>/dev/null &
  holder=$!
  env "$@" script -qec "'$quillon' --underline --format=text MAIN -o -" /dev/null <hold.fifo >"$out" 2>&1
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
}
if command -v script >/dev/null && command -v mkfifo >/dev/null; then
  on_terminal tty.out TERM=xterm
  grep -q $'\e\\[4mSET' tty.out ||
    fail "auto gave no colour on a terminal: $(head -c 300 tty.out | cat -v)"
  on_terminal tty-no-color.out TERM=xterm NO_COLOR=1
  grep -q 'SET' tty-no-color.out && ! grep -q $'\e\\[4m' tty-no-color.out ||
    fail "auto coloured a terminal with NO_COLOR set"
fi
# auto: no colour into a file or a pipe.
"$quillon" --underline --format=text WIDE -o - | grep -q $'\e' && fail "auto coloured a pipe"
"$quillon" --underline --format=text --color=always WIDE -o - >auto.txt
grep -q $'\e\[4m' auto.txt || fail "always colours a file"
# The DOS output is untouched by --color, and a bad choice is refused.
"$quillon" --color=always --printer=none MAIN -o - | cmp -s - <("$quillon" --printer=none MAIN -o -) ||
  fail "--color changed the DOS output"
"$quillon" --format=pdf MAIN -o - 2>/dev/null
[ $? = 2 ] || fail "--format=pdf not refused with status 2"
"$quillon" --format=text --encoding=klingon MAIN -o - 2>/dev/null
[ $? = 2 ] || fail "an unknown code page not refused with status 2"

finish "text output"
