#!/usr/bin/env bash
# The floors of the sources: each folder under src/ is a floor, and the floors stand in the
# order CMakeLists.txt declares (QUILLON_FLOORS, lowest first). A file (tests aside) includes
# headers of its own floor and of floors below it only, so no two floors include each other
# and no pass reaches up to the screen or the run; every folder has its place in the order.
# Usage: layering.sh QUILLON_BINARY SOURCE_DIR (the binary is not used).
set -uo pipefail
top=${2:?source dir}

# Checks the tree at $1 (its CMakeLists.txt and src/); prints what is wrong, fails if anything.
check_floors() {
  local root=$1 src=$1/src floors n=0 status=0 dir file from line to
  # The declared order: the words of set(QUILLON_FLOORS ...), which may span lines.
  floors=$(awk '/^set\(QUILLON_FLOORS/ {on = 1; sub(/^set\(QUILLON_FLOORS/, "")}
    on {line = $0; done = sub(/\).*/, "", line); printf "%s ", line; if (done) exit}' \
    "$root/CMakeLists.txt")
  if [ -z "${floors// /}" ]; then
    echo "layering: no set(QUILLON_FLOORS ...) in CMakeLists.txt"
    return 1
  fi
  declare -A rank
  for dir in $floors; do
    rank[$dir]=$n
    n=$((n + 1))
  done
  for dir in "$src"/*/; do
    dir=$(basename "$dir")
    if [ -z "${rank[$dir]+set}" ]; then
      echo "layering: src/$dir has no place in QUILLON_FLOORS"
      status=1
    fi
  done
  # Every include of a header in another floor must name a floor below.
  for file in "$src"/*/*.cpp "$src"/*/*.h; do
    [ -e "$file" ] || continue
    case $file in *_test.cpp) continue ;; esac
    from=$(basename "$(dirname "$file")")
    [ -n "${rank[$from]+set}" ] || continue
    while IFS=: read -r line to; do
      [ "$to" = "$from" ] && continue
      if [ -z "${rank[$to]+set}" ] || [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        echo "layering: ${file#"$root"/}:$line includes a header of $to/, which is not below $from/"
        status=1
      fi
    done < <(grep -n '^#include "[^"/]*/' "$file" | sed 's/^\([0-9]*\):#include "\([^"/]*\)\/.*/\1:\2/')
  done
  [ $status -eq 0 ] && echo "layering: ok:" $floors
  return $status
}

# The check itself first, on two small trees: one whose floors stand in order, and one where
# the lower floor includes the upper one (a cycle between them) or a folder has no place.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for tree in good cycle unplaced; do
  mkdir -p "$scratch/$tree/src/low" "$scratch/$tree/src/high"
  printf 'set(QUILLON_FLOORS\n  low high)\n' >"$scratch/$tree/CMakeLists.txt"
  printf '#include "low/a.h"\n' >"$scratch/$tree/src/high/b.cpp"
  printf '#include "high/b.h"\n' >"$scratch/$tree/src/low/a_test.cpp"  # tests may
done
printf '#include "high/b.h"\n' >"$scratch/cycle/src/low/a.cpp"
mkdir -p "$scratch/unplaced/src/loose"
check_floors "$scratch/good" >/dev/null || { echo "layering: the check fails floors in order"; exit 1; }
for tree in cycle unplaced; do
  if check_floors "$scratch/$tree" >/dev/null; then
    echo "layering: the check passes a tree with a fault ($tree)"
    exit 1
  fi
done

check_floors "$top"
