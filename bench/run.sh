#!/usr/bin/env bash
# Times whole Quillon runs on a generated dBASE application, interleaved with `pr -n -l 60`
# paging the same source lines, and prints the median of each kind of run with its ratio to
# pr, then time per line from 10,000 lines up. Usage: bench/run.sh [LINES]  (see bench/README.md)
set -euo pipefail

lines=${1:-1000000}
runs=${QUILLON_BENCH_RUNS:-5}
scale=${QUILLON_BENCH_SCALE-10000 100000 1000000}
spill_memory=${QUILLON_BENCH_SPILL_MEMORY:-262144}
memory_lines=${QUILLON_BENCH_MEMORY_LINES-$lines}  # the size of the peak-memory table
small_files=${QUILLON_BENCH_SMALL_FILES-200 150}   # files and lines of each, of the small-files run
time_limit=${QUILLON_BENCH_TIMEOUT:-900}
base_memory=${QUILLON_MEMORY:-}  # the memory area of every kind of run but the spill-heavy one
top=$(cd "$(dirname "$0")/.." && pwd)

for n in "$lines" "$runs" $scale $memory_lines $small_files; do
  case "$n" in
    '' | *[!0-9]* | 0) echo "run.sh: '$n' is not a positive whole number" >&2; exit 2 ;;
  esac
done
for tool in python3 pr timeout; do
  command -v "$tool" >/dev/null || { echo "run.sh: $tool is needed" >&2; exit 2; }
done

if [ -n "${QUILLON_BENCH_PROGRAM:-}" ]; then
  program=$(realpath "$QUILLON_BENCH_PROGRAM")
else
  program="$top/build/default/quillon"
  echo "== building the default preset"
  cmake --preset default -S "$top" >/dev/null
  cmake --build --preset default -j6 --target quillon >/dev/null
fi
[ -x "$program" ] || { echo "run.sh: $program was not built" >&2; exit 1; }

if [ -n "${QUILLON_BENCH_DIR:-}" ]; then
  work=$(realpath -m "$QUILLON_BENCH_DIR")
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/quillon-bench-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi

# The kinds of run: a name, the options, and the memory area (empty: the default).
kinds=(default listing-only spill-heavy)
declare -A options=([default]="" [listing-only]="--no-xref --index=none" [spill-heavy]="")
declare -A memory=([spill-heavy]=$spill_memory)
declare -A output=([default]=Default.Fmt [listing-only]=Listing.Fmt [spill-heavy]=Spill.Fmt)
help=$("$program" --help 2>&1 || true)
if grep -q -- '--format=[a-z|]*text' <<<"$help"; then
  kinds+=(text); options[text]="--format=text"; output[text]=Text.txt
fi
if grep -q -- '--format=[a-z|]*html' <<<"$help"; then
  kinds+=(html); options[html]="--format=html"; output[html]=Html
fi
if grep -q -- '--format=[a-z|]*json' <<<"$help"; then
  kinds+=(json); options[json]="--format=json"; output[json]=Run.json
fi
if grep -q -- '--call-tree' <<<"$help"; then
  kinds+=(call-tree-checks); options[call-tree-checks]="--call-tree --checks"
  output[call-tree-checks]=Calls.Fmt
fi
if grep -q -- '--tags' <<<"$help"; then
  kinds+=(tags); options[tags]="--tags=TAGS"; output[tags]=Tags.Fmt
fi
# With two readings, text is the dos reading's, and language the same report in the language
# reading, whose cost is given against it.
if grep -q -- '--reading=dos|language' <<<"$help" && [ -n "${options[text]:-}" ]; then
  options[text]="--format=text --reading=dos"
  kinds+=(language); options[language]="--format=text --reading=language"
  output[language]=Language.txt
  [ -n "${options[json]:-}" ] && options[json]="--format=json --reading=dos"
  [ -n "${options[html]:-}" ] && options[html]="--format=html --reading=dos"
fi

# Writes N generated lines into DIR once; later calls with the same folder reuse them.
generate() {
  local n=$1 dir=$2
  if [ ! -f "$dir/.lines-$n" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    python3 "$top/bench/gen_dbase.py" --lines "$n" --out "$dir" >/dev/null
    touch "$dir/.lines-$n"
  fi
}

# Source files in the order Quillon lists them: the main program, the programs it calls, the
# procedure file.
sources() { (cd "$1" && echo MAIN.PRG PROG*.PRG PROCS.PRG); }

now() { echo "${EPOCHREALTIME/[,]/.}"; }

# Runs one kind of run in DIR and prints its elapsed seconds, or "exit N" when it failed.
time_quillon() {
  local kind=$1 dir=$2 start end status=0
  start=$(now)
  # shellcheck disable=SC2086 # the options are words
  (cd "$dir" && rm -rf "${output[$kind]}" &&
    SOURCE_DATE_EPOCH=630252309 QUILLON_MEMORY=${memory[$kind]:-$base_memory} timeout "$time_limit" \
      "$program" ${options[$kind]} --force MAIN -o "${output[$kind]}" \
      >"$kind.log" 2>&1 </dev/null) || status=$?
  end=$(now)
  if [ "$status" -ne 0 ]; then echo "exit $status"; else echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }'; fi
}

# The cost of starting a program the same way, measured on `quillon --version` run as the
# timed runs are (a subshell in the folder, the old output removed, timeout): taken off the
# times per line, so that small sizes show the cost of their lines and not of a process start.
time_start() {
  local dir=$1 start end
  start=$(now)
  (cd "$dir" && rm -rf Version.log &&
    SOURCE_DATE_EPOCH=630252309 timeout "$time_limit" "$program" --version >Version.log 2>&1 \
      </dev/null) || true
  end=$(now)
  echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }'
}

time_pr() {
  local dir=$1 start end
  start=$(now)
  # shellcheck disable=SC2046 # one word per file
  (cd "$dir" && cat $(sources "$dir") | pr -n -l 60 >pr.out)
  end=$(now)
  echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }'
}

median() { tr ' ' '\n' | awk NF | sort -g | awk '{ v[NR] = $1 } END {
  if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
  else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "-" || b == "-" || b == 0) print "-";
  else printf "%.2f\n", a / b }'; }

main_dir="$work/lines-$lines"
echo "== generating $lines lines in $main_dir"
generate "$lines" "$main_dir"
# shellcheck disable=SC2046
echo "   $(cd "$main_dir" && cat $(sources "$main_dir") | wc -l) lines," \
     "$(cd "$main_dir" && cat $(sources "$main_dir") | wc -c) bytes"

echo "== $runs interleaved rounds of pr and each kind of run (${kinds[*]})"
declare -A times failed
times[pr]=""
for kind in "${kinds[@]}"; do times[$kind]=""; failed[$kind]=""; done
for ((round = 1; round <= runs; round++)); do
  times[pr]+=" $(time_pr "$main_dir")"
  for kind in "${kinds[@]}"; do
    t=$(time_quillon "$kind" "$main_dir")
    case "$t" in
      exit*) failed[$kind]=$t ;;
      *) times[$kind]+=" $t" ;;
    esac
  done
done

pr_median=$(median <<<"${times[pr]}")
default_median=$(median <<<"${times[default]}")
printf '   %-14s %-22s %9s %8s %10s\n' run options "median s" "x pr" "x default"
printf '   %-14s %-22s %9s %8s %10s\n' "pr -n -l 60" "" "$pr_median" 1.00 -
for kind in "${kinds[@]}"; do
  m=$(median <<<"${times[$kind]}")
  opts=${options[$kind]}
  [ -n "${memory[$kind]:-}" ] && opts="QUILLON_MEMORY=${memory[$kind]}"
  printf '   %-14s %-22s %9s %8s %10s' "$kind" "${opts:--}" "$m" "$(ratio "$m" "$pr_median")" \
    "$(ratio "$m" "$default_median")"
  if [ -n "${failed[$kind]}" ]; then
    echo "   (${failed[$kind]}: $(tail -n 1 "$main_dir/$kind.log" | tr -d '\033' | cut -c1-70))"
  else
    echo
  fi
done
if [ -n "${options[language]:-}" ]; then
  echo "   language reading / dos reading (text): $(ratio "$(median <<<"${times[language]}")" \
    "$(median <<<"${times[text]}")")"
fi
# Peak memory (maximum resident set) of each kind of run at MEMORY_LINES lines.
if command -v /usr/bin/time >/dev/null && [ -n "$memory_lines" ]; then
  dir="$work/lines-$memory_lines"
  echo "== peak memory of each kind of run at $memory_lines lines"
  generate "$memory_lines" "$dir"
  printf '   %-18s %-22s %10s %8s\n' run options "peak MiB" seconds
  for kind in "${kinds[@]}"; do
    # shellcheck disable=SC2086 # the options are words
    measured=$(cd "$dir" && rm -rf "${output[$kind]}" &&
      SOURCE_DATE_EPOCH=630252309 QUILLON_MEMORY=${memory[$kind]:-$base_memory} \
        timeout "$time_limit" /usr/bin/time -f '%M %e' "$program" ${options[$kind]} --force MAIN \
        -o "${output[$kind]}" 2>&1 >/dev/null </dev/null | tail -n 1)
    opts=${options[$kind]}
    [ -n "${memory[$kind]:-}" ] && opts="QUILLON_MEMORY=${memory[$kind]}"
    printf '   %-18s %-22s %10s %8s\n' "$kind" "${opts:--}" \
      "$(awk '{ printf "%d", $1 / 1024 }' <<<"$measured")" "$(awk '{ print $2 }' <<<"$measured")"
  done
  [ -n "${QUILLON_BENCH_DIR:-}" ] || [ "$memory_lines" = "$lines" ] || rm -rf "$dir"
fi

# An application of many small files: the default run next to pr on their lines, and with
# strace, the system calls of a run for each file. A run of this size takes a few
# milliseconds, so both are started alike (a subshell that execs the program, nothing else
# timed with it: no rm, no timeout, no cat beside pr, whose lines are gathered beforehand),
# over more rounds.
if [ -n "$small_files" ]; then
  read -r files each <<<"$small_files"
  dir="$work/files-$files-$each"
  echo "== $((runs * 5)) interleaved rounds on $files files of $each lines"
  if [ ! -f "$dir/.done" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    python3 "$top/bench/gen_dbase.py" --lines $((files * each)) --file-lines "$each" \
      --out "$dir" >/dev/null
    touch "$dir/.done"
  fi
  # shellcheck disable=SC2046 # one word per file
  (cd "$dir" && cat $(sources "$dir")) >"$work/files-lines.txt"
  timed() {  # DIR OUT COMMAND...: the elapsed seconds of COMMAND run in DIR, output to OUT
    local folder=$1 out=$2 start end
    shift 2
    start=$(now)
    (cd "$folder" && SOURCE_DATE_EPOCH=630252309 exec "$@" >"$out" 2>/dev/null </dev/null) || true
    end=$(now)
    echo "$start $end" | awk '{ printf "%.4f", $2 - $1 }'
  }
  p=""; q=""
  for ((round = 1; round <= runs * 5; round++)); do
    p+=" $(timed "$dir" pr.out pr -n -l 60 "$work/files-lines.txt")"
    q+=" $(timed "$dir" /dev/null "$program" --force MAIN -o Default.Fmt)"
  done
  pm=$(median <<<"$p"); qm=$(median <<<"$q")
  printf '   %-14s %9s %8s\n' run "median s" "x pr"
  printf '   %-14s %9s %8s\n' "pr -n -l 60" "$pm" 1.00
  printf '   %-14s %9s %8s\n' default "$qm" "$(ratio "$qm" "$pm")"
  if command -v strace >/dev/null; then
    (cd "$dir" && SOURCE_DATE_EPOCH=630252309 strace -f -y -o "$work/strace.txt" \
      "$program" --force MAIN -o Default.Fmt >/dev/null 2>&1 </dev/null)
    count=$(grep -vc '^[0-9]* *+++\|resumed>' "$work/strace.txt")
    # The calls on a program file: those naming it or one of its descriptors.
    on_files=$(grep -Eic '^[0-9 ]*[a-z0-9_]+\(([0-9]+<[^>]*\.prg>|AT_FDCWD<[^>]*>, "[^"]*\.prg")' \
      "$work/strace.txt")
    real_files=$(find "$dir" -maxdepth 1 -iname '*.prg' | wc -l)
    echo "   system calls of the default run: $count, $(ratio "$count" "$real_files") a file;" \
      "$on_files on the program files, $(ratio "$on_files" "$real_files") a file"
  fi
fi

if [ -n "$scale" ]; then
  s=""
  for ((round = 1; round <= runs; round++)); do s+=" $(time_start "$main_dir")"; done
  startup=$(median <<<"$s")
  echo "== time per line, default run and pr (median of $runs runs up to 1,000,000 lines, one run above)"
  echo "   microseconds per line leave out the $startup s of a program start"
  printf '   %10s %10s %9s %12s %8s %10s\n' lines "quillon s" "pr s" "us per line" "x pr" "x first"
  first=""
  for n in $scale; do
    dir="$work/lines-$n"
    generate "$n" "$dir"
    k=$runs
    [ "$n" -gt 1000000 ] && k=1
    q=""; p=""
    for ((round = 1; round <= k; round++)); do
      p+=" $(time_pr "$dir")"
      t=$(time_quillon default "$dir")
      case "$t" in exit*) ;; *) q+=" $t" ;; esac
    done
    qm=$(median <<<"$q"); pm=$(median <<<"$p")
    # shellcheck disable=SC2046
    real=$(cd "$dir" && cat $(sources "$dir") | wc -l)
    per=$(awk -v t="$qm" -v s="$startup" -v n="$real" \
      'BEGIN { if (t == "-") print "-"; else printf "%.3f", (t - s) * 1e6 / n }')
    [ -z "$first" ] && first=$per
    printf '   %10s %10s %9s %12s %8s %10s\n' "$real" "$qm" "$pm" "$per" "$(ratio "$qm" "$pm")" \
      "$(ratio "$per" "$first")"
    [ -n "${QUILLON_BENCH_DIR:-}" ] || [ "$n" = "$lines" ] || rm -rf "$dir"
  done
fi
