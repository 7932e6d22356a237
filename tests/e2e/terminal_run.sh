#!/usr/bin/env bash
# A run in a real terminal (tmux): the banner, the prompts, the options menu, the processing and
# the totals screen that stays readable after the program ends. Arrow and function keys at the
# prompts and on the menu change nothing and never end the run.
set -uo pipefail
quillon=$1
top=$2
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
source "$(dirname "$0")/common.bash"
at_exit() { tmux -L "$socket" kill-server 2>/dev/null; }
socket="quillon-e2e-$$"
cp "$top"/examples/*.PRG "$work/"
screen() { tmux -L "$socket" capture-pane -p -t q; }
wait_for() {  # text, seconds
  local i
  for ((i = 0; i < ${2:-10} * 10; i++)); do
    screen | grep -qF "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$1\""
  screen
  return 1
}

tmux -L "$socket" new-session -d -x 80 -y 25 -s q \
  "cd '$work' && TERM=xterm-256color SOURCE_DATE_EPOCH=630000000 '$quillon'; echo \"exit status \$?\"; sleep 30"
wait_for "dBASE III Debugger/Xref/Listing Formatter - Quillon a"
wait_for "Enter input filename:"
special() { tmux -L "$socket" send-keys -t q Left Down F1 && sleep 0.3; }
special
tmux -L "$socket" send-keys -t q "MA" && special && tmux -L "$socket" send-keys -t q "IN" Enter
wait_for "Input Filename: MAIN.Prg"
wait_for "Enter Output Filename:"
special
tmux -L "$socket" send-keys -t q Enter
wait_for "Enter options L - U - C - H - F - S - R - B - W - N - P - T - O - E - X :"
special
screen | grep -q "exit status" && fail "a special key on the menu ended the program"
tmux -L "$socket" send-keys -t q "X"
wait_for "Have a good day!" 20
wait_for "exit status 0"
screen | grep -qF "Total Lines Processed" || fail "the totals are not readable after the end"
[ -f "$work/MAIN.Fmt" ] || fail "no output file"
mkdir "$work/piped" && cp "$top"/examples/*.PRG "$work/piped/"
(cd "$work/piped" && printf 'MAIN\r\rX' | SOURCE_DATE_EPOCH=630000000 "$quillon" >/dev/null 2>&1)
cmp -s "$work/MAIN.Fmt" "$work/piped/MAIN.Fmt" || fail "special keys changed the run's choices"

# A long program shows the processing screen while it is read; ESC there ends the run at once
# with a form feed as the last byte of the output, and leaves the terminal usable.
tmux -L "$socket" kill-session -t q
yes 'total = total + price * qty' | head -n 3000000 >"$work/BIG.PRG"
tmux -L "$socket" new-session -d -x 80 -y 25 -s q \
  "cd '$work' && TERM=xterm-256color '$quillon'; echo \"exit status \$?\"; sleep 30"
wait_for "Enter input filename:"
tmux -L "$socket" send-keys -t q "BIG" Enter
wait_for "Enter Output Filename:"
tmux -L "$socket" send-keys -t q Enter
wait_for "Options:"
tmux -L "$socket" send-keys -t q "X"
wait_for "Press Escape to end program"
wait_for "Reading Line #:"
screen | grep -qF "Input File Name: BIG.Prg" || fail "the processing screen lacks the input name"
screen | grep -qF "Output File Name:" || fail "the processing screen lacks the output name"
tmux -L "$socket" send-keys -t q Escape
wait_for "exit status 0" 20
[ "$(tail -c 1 "$work/BIG.Fmt" | od -An -tu1 | tr -d ' ')" = 12 ] ||
  fail "ESC did not end the output with a form feed"
grep -aq "Totals:" "$work/BIG.Fmt" && fail "ESC still wrote the totals"

finish "terminal run"
