#!/usr/bin/env bash
# bench/application.sh FOLDER [OPTIONS...]: the whole-application run of FOLDER against runs of
# its files one at a time. Not a test (no CI runs it): its status says whether the goal is met.
#
# - one run of the folder (--format=json), timed: how many files it read, how many mains;
# - one run of each main on its own (--reading=language --format=json), timed: their sum and the
#   folder run's ratio to it;
# - one run of every program file on its own: whether the definitions and references of the
#   folder run are the union of theirs, file by file (the same names at the same places, each
#   as many times), and whether every call a single run finds is in the folder run.
# It exits with 1 when one of these fails or the folder run costs more than 1.1 times the sum.
#
# OPTIONS are passed to every run (--dialect=clipper). QUILLON_BENCH_PROGRAM names the program
# (default build/default/quillon); QUILLON_BENCH_RUNS the rounds of the timed runs (default 3).
set -euo pipefail
folder=$(realpath "${1:?folder}")
shift
top=$(cd "$(dirname "$0")/.." && pwd)
quillon=$(realpath "${QUILLON_BENCH_PROGRAM:-$top/build/default/quillon}")
runs=${QUILLON_BENCH_RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=630000000

now() { date +%s.%N; }
# The median of the rounds of one command, in seconds.
timed() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    end=$(now)
    times+=("$(echo "$end - $start" | bc)")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

cd "$folder"
app_time=$(timed "$quillon" "$@" --format=json --force -o "$work/app.json" .)
"$quillon" "$@" --format=json --force -o "$work/app.json" . 2>"$work/app.err" || true
python3 - "$work/app.json" >"$work/mains" <<'EOF'
import json, sys
app = json.load(open(sys.argv[1]))
for f in app["files"]:
    if f["path"] in f.get("reached_by", []):
        print(f["path"])
EOF
sum=0
while IFS= read -r main; do
  t=$(timed "$quillon" "$@" --reading=language --format=json --force -o "$work/one.json" "$main")
  sum=$(echo "$sum + $t" | bc)
done <"$work/mains"

# Every program file on its own, for the union.
mkdir "$work/single"
n=0
while IFS= read -r -d '' file; do
  n=$((n + 1))
  "$quillon" "$@" --reading=language --format=json --force -o "$work/single/$n.json" \
    "${file#./}" 2>/dev/null || true
done < <(find . -type f -iname '*.prg' -print0 | sort -z)

python3 - "$work/app.json" "$work/single" "$app_time" "$sum" "$(wc -l <"$work/mains")" "$n" <<'EOF'
import json, os, sys
from collections import Counter, defaultdict
app_path, single, app_time, sum_time, mains, files = sys.argv[1:]

# The facts of a run by the file they stand in, each with how many times it stands there:
# definitions and references (name in capitals, kind, line, column, length).
def facts(doc):
    by_path = defaultdict(Counter)
    for d in doc["definitions"]:
        by_path[d.get("path")][("definition", d["name"].upper(), d["kind"], d.get("line"),
                                d.get("column"), d.get("length"))] += 1
    for n in doc["names"]:
        for r in n["refs"]:
            by_path[r.get("path")][("reference", n["name"].upper(), r.get("line"),
                                    r.get("column"), r.get("length"))] += 1
    return by_path

def call_sites(doc):
    return {(c.get("path"), c.get("line"), c.get("column")) for c in doc["calls"]}

app = json.load(open(app_path))
folder = facts(app)
# The union of the single runs, file by file: a file that several single runs read must be read
# alike by each of them.
union, unlike, union_calls = {}, set(), set()
for name in sorted(os.listdir(single)):
    doc = json.load(open(os.path.join(single, name)))
    union_calls |= call_sites(doc)
    for path, c in facts(doc).items():
        if path not in union:
            union[path] = c
        elif union[path] != c:
            unlike.add(path)

def count(groups, kind):
    return sum(n for c in groups.values() for f, n in c.items() if f[0] == kind)

print(f"files read by the folder run: {len(app['files'])} (program files: {files}; mains: {mains})")
for kind in ("definition", "reference"):
    print(f"{kind}s: folder run {count(folder, kind)}, union of single runs {count(union, kind)}")
differ = sorted(p for p in set(folder) | set(union)
                if folder.get(p, Counter()) != union.get(p, Counter()))
print(f"files whose definitions or references differ from the union: {len(differ)}; "
      f"files two single runs read unlike: {len(unlike)}")
for p in differ[:5]:
    a, u = folder.get(p, Counter()), union.get(p, Counter())
    print(f"  {p}: only in the folder run {sorted((a - u).items())[:3]}, "
          f"only in single runs {sorted((u - a).items())[:3]}")
for p in sorted(unlike)[:5]:
    print(f"  {p}: read unlike by two single runs")
# A call's target may be defined in a file a single run does not read: the folder run then has
# the call (of a function it knows) where the single run has none. Every single run's call
# must be there.
folder_calls = call_sites(app)
print(f"call sites: folder run {len(folder_calls)}, union of single runs {len(union_calls)}, "
      f"single runs' sites missing from the folder run: {len(union_calls - folder_calls)}")
ratio = float(app_time) / float(sum_time) if float(sum_time) > 0 else float("nan")
print(f"time: folder run {float(app_time):.3f} s, sum of its mains' single runs "
      f"{float(sum_time):.3f} s, ratio {ratio:.3f}")
sys.exit(1 if differ or unlike or union_calls - folder_calls or ratio > 1.1 else 0)
EOF
