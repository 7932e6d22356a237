#!/usr/bin/env bash
# Whole runs of the real program when the disk fails it: a full disk, an output that cannot be
# created, an overflow folder that does not exist, an input that vanishes or cannot be read
# after it was accepted. Each ends with "quillon: FILE: Runtime error N: " and the OS message,
# exit status N, no input file changed and no overflow file left behind; in a real terminal the
# terminal is restored.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
at_exit() { tmux -L "$socket" kill-server 2>/dev/null; }
socket="quillon-faults-$$"

fresh() {
  rm -rf "$work/run" && mkdir "$work/run" && cp "$top"/examples/*.PRG "$work/run/" && cd "$work/run"
  mkdir kept && cp ./*.PRG kept/
}
run() {  # keys...
  printf "$1" | SOURCE_DATE_EPOCH=630000000 timeout 60 "$quillon" >stdout.txt 2>stderr.txt
}

# A main program that fills the procedure table (so that it spills to its overflow file) and
# then writes more than one block of output.
spilling_main() {
  local i
  for ((i = 1; i <= 250; i++)); do printf 'PROCEDURE P%d\r\n' $i; done
  for ((i = 1; i <= 3000; i++)); do printf '* filler line %d of the program\r\n' $i; done
  printf 'RETURN\r\n'
}

# The run ended with error `code`, named `file` with some OS message, and left things clean.
check_error() {  # case name, status, code, file
  local name=$1 status=$2 code=$3 file=$4
  [ "$status" -eq "$code" ] || fail "$name: exit status $status, not $code: $(cat stderr.txt)"
  grep -q "^quillon: .*$file: Runtime error $code: .*[A-Za-z]" stderr.txt ||
    fail "$name: no \"Runtime error $code\" with a message and \"$file\": $(cat stderr.txt)"
  [ ! -s stdout.txt ] || fail "$name: something was written to the standard output"
  local f
  for f in kept/*; do
    cmp -s "$f" "${f#kept/}" || fail "$name: the input ${f#kept/} was changed"
  done
  if find . -name '.quillon-*' | grep -q .; then
    fail "$name: temporary files left behind: $(find . -name '.quillon-*')"
  fi
  if find . -iname 'Vell*' | grep -q .; then
    fail "$name: overflow files left behind: $(find . -iname 'Vell*')"
  fi
}

# An output on a full disk: at the first block written, and at the end of a short run.
fresh
spilling_main >BIG.PRG && cp BIG.PRG kept/
run 'BIG\r/dev/full\rYX'
check_error "full disk, long run" $? 101 /dev/full
run 'UTILS\r/dev/full\rYX'
check_error "full disk, short run" $? 101 /dev/full

# An output that cannot be created: in a folder that is a file, a folder, in a read-only folder.
fresh
run 'MAIN\rMAIN.PRG/OUT.FMT\rX'
check_error "output in a file" $? 3 MAIN.PRG/OUT.FMT
mkdir OUT.DIR
run 'MAIN\rOUT.DIR\rX'
check_error "output that is a folder" $? 5 OUT.DIR
mkdir locked && chmod 555 locked
if [ "$(id -u)" -eq 0 ]; then
  echo "skipped: a read-only output folder (root writes into it anyway)"
else
  run 'MAIN\rlocked/OUT.FMT\rX'
  check_error "read-only output folder" $? 5 locked/OUT.FMT
fi

# Overflow files in a folder that does not exist (option O): error 3 at the first spill.
fresh
spilling_main >BIG.PRG && cp BIG.PRG kept/
run 'BIG\r\rOnone\rnone\rnone\rX'
check_error "missing overflow folder" $? 3 'none/'  # the folder: the file has no name
# An overflow folder that exists holds the files while they are needed, and they go after.
mkdir over && rm -f BIG.Fmt
run 'BIG\r\rOover\rover\rover\rX'; status=$?
[ "$status" -eq 0 ] || fail "overflow folder: exit status $status: $(cat stderr.txt)"
grep -aq "P250" BIG.Fmt || fail "overflow folder: the last procedure is not in the output"
[ -z "$(find . -iname 'Vell*')" ] || fail "overflow folder: files left: $(find . -iname 'Vell*')"

# The input is deleted, or replaced by a folder, while the output name is asked: the names are
# asked again, and the run goes on with the next one typed.
for change in "rm MAIN.PRG" "rm MAIN.PRG && mkdir MAIN.PRG"; do
  fresh
  { printf 'MAIN\r'; sleep 0.5; eval "$change"; sleep 0.2; printf '\rUTILS\r\rX'; } |
    SOURCE_DATE_EPOCH=630000000 timeout 60 "$quillon" >stdout.txt 2>stderr.txt
  status=$?
  [ "$status" -eq 0 ] || fail "input after \"$change\": exit status $status: $(cat stderr.txt)"
  [ ! -e MAIN.Fmt ] || fail "input after \"$change\": an output was made for it"
  grep -aq "End of Main File: UTILS.Prg" UTILS.Fmt 2>/dev/null ||
    fail "input after \"$change\": the next name typed was not run"
done

# An input, and a called file, that open but cannot be read (the process's memory image).
fresh
ln -s /proc/self/mem MEM.PRG
if [ -r /proc/self/mem ]; then
  run 'MEM\rOUT.FMT\rX'
  check_error "unreadable input" $? 100 MEM.PRG
else
  echo "skipped: no /proc/self/mem to read from"
fi
# A called file must be inside the application: the unreadable file is bound there.
if unreadable_file_possible; then
  rm -f MEM.PRG
  spilling_main >BIG.PRG && printf 'DO MEM\r\n' >>BIG.PRG && cp BIG.PRG kept/
  printf 'the old output' >BIG.Fmt
  printf 'BIG\r\rYX' | SOURCE_DATE_EPOCH=630000000 with_unreadable_file MEM.PRG \
    timeout 60 "$quillon" >stdout.txt 2>stderr.txt
  check_error "unreadable called file" $? 100 MEM.PRG
  [ "$(cat BIG.Fmt)" = "the old output" ] ||
    fail "unreadable called file: the old output was not kept as it was"
else
  echo "skipped: no mount namespace to make an unreadable called file"
fi

# In a real terminal: the message stays readable and the terminal is restored.
if command -v tmux >/dev/null; then
  fresh
  tmux -L "$socket" new-session -d -x 80 -y 25 -s q \
    "cd '$work/run' && TERM=xterm-256color '$quillon'; echo \"exit status \$?\"; stty -a | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo)' | tr '\n' ' '; echo; sleep 30"
  screen() { tmux -L "$socket" capture-pane -p -t q; }
  send() { tmux -L "$socket" send-keys -t q "$@"; }
  sleep 0.5 && send "MAIN" Enter && sleep 0.3 && send "/dev/full" Enter && sleep 0.3 &&
    send "Y" && sleep 0.3 && send "X"
  for ((i = 0; i < 100; i++)); do screen | grep -q "exit status" && break; sleep 0.1; done
  screen | grep -q "exit status 101" || fail "terminal: no exit status 101: $(screen)"
  screen | grep -q "quillon: /dev/full: Runtime error 101: " || fail "terminal: no message: $(screen)"
  screen | grep -q "^icanon echo" || fail "terminal: not restored: $(screen)"
else
  echo "skipped: the terminal check needs tmux"
fi

finish "faults"
