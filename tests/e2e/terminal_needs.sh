#!/usr/bin/env bash
# What the interactive program needs before it draws anything: keys on standard input, and a
# terminal that can place the cursor and has 80 x 25 characters (a smaller one is waited for to
# grow). Otherwise one line says so and the status is 2; it never runs blind.
set -uo pipefail
quillon=$1
top=$2
command -v tmux >/dev/null || { echo "tmux is missing"; exit 1; }
source "$(dirname "$0")/common.bash"
at_exit() { tmux -L "$socket" kill-server 2>/dev/null; }
socket="quillon-needs-$$"
cp "$top"/examples/*.PRG "$work/"
cd "$work" || exit 1

# No keys: standard input empty or closed.
for how in empty closed; do
  if [ $how = empty ]; then "$quillon" </dev/null >out.txt 2>err.txt; else "$quillon" <&- >out.txt 2>err.txt; fi
  status=$?
  [ "$status" -eq 2 ] || fail "stdin $how: exit status $status"
  [ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^quillon: .*standard input" err.txt ||
    fail "stdin $how: not one clear line: $(cat err.txt)"
done

session=0
screen() { tmux -L "$socket" capture-pane -p -J -t "q$session"; }
wait_for() {  # text
  local i
  for ((i = 0; i < 150; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "the screen never showed \"$1\": $(screen)"
  return 1
}
start() {  # columns rows TERM: a new session each time
  session=$((session + 1))
  tmux -L "$socket" new-session -d -x "$1" -y "$2" -s "q$session" \
    "cd '$work' && TERM=$3 '$quillon'; echo \"exit status \$?\"; sleep 30"
}

# A terminal that cannot place the cursor, or of no known type.
for type in dumb nosuchterminal "''"; do
  start 80 25 "$type"
  wait_for "exit status 2"
  screen | grep -q "^quillon: .*cursor.*batch run" || fail "TERM=$type: no clear line: $(screen)"
done

# Too small: one line, then the run goes on once the terminal is large enough.
start 70 20 xterm-256color
wait_for "needs 80 x 25"
screen | grep -q "exit status" && fail "a small terminal ended the run"
tmux -L "$socket" resize-window -t "q$session" -x 80 -y 25
wait_for "Enter input filename:"
tmux -L "$socket" send-keys -t "q$session" Escape
wait_for "exit status 0"
# ... or ends with status 2 on ESC.
start 70 20 xterm-256color
wait_for "needs 80 x 25"
tmux -L "$socket" send-keys -t "q$session" Escape
wait_for "exit status 2"

finish "terminal needs"
