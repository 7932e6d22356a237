#!/usr/bin/env bash
# bench/application.sh FOLDER [OPTIONS...]: the whole-application run of FOLDER against runs of
# its files one at a time. Not a test; it fails nothing by speed.
#
# - one run of the folder (--format=json), timed: how many files it read, how many mains;
# - one run of each main on its own (--reading=language --format=json), timed: their sum and the
#   folder run's ratio to it;
# - one run of every program file on its own: whether the definitions and references of the
#   folder run are the union of theirs (the same names at the same places, the same counts).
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
app_path, single, app_time, sum_time, mains, files = sys.argv[1:]

def facts(doc):
    defs = {(d["name"].upper(), d.get("path"), d.get("line"), d.get("column")) for d in doc["definitions"]}
    refs = set()
    for n in doc["names"]:
        for r in n["refs"]:
            refs.add((n["name"].upper(), r.get("path"), r.get("line"), r.get("column")))
    return defs, refs

app = json.load(open(app_path))
app_defs, app_refs = facts(app)
union_defs, union_refs = set(), set()
for name in os.listdir(single):
    d, r = facts(json.load(open(os.path.join(single, name))))
    union_defs |= d
    union_refs |= r
print(f"files read by the folder run: {len(app['files'])} (program files: {files}; mains: {mains})")
print(f"definitions: folder run {len(app_defs)}, union of single runs {len(union_defs)}, "
      f"same: {app_defs == union_defs}")
print(f"references: folder run {len(app_refs)}, union of single runs {len(union_refs)}, "
      f"same: {app_refs == union_refs}")
for label, a, u in (("definitions", app_defs, union_defs), ("references", app_refs, union_refs)):
    for fact in sorted(a - u, key=str)[:5]:
        print(f"  {label} only in the folder run: {fact}")
    for fact in sorted(u - a, key=str)[:5]:
        print(f"  {label} only in single runs: {fact}")
ratio = float(app_time) / float(sum_time) if float(sum_time) > 0 else float("nan")
print(f"time: folder run {float(app_time):.3f} s, sum of its mains' single runs "
      f"{float(sum_time):.3f} s, ratio {ratio:.3f}")
EOF
