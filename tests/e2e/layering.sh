#!/usr/bin/env bash
# The floors of the sources: each folder under src/ is a floor, and the floors stand in the
# order CMakeLists.txt declares (QUILLON_FLOORS, lowest first). A file (tests aside) includes
# headers of its own floor and of floors below it only, so no two floors include each other
# and no pass reaches up to the screen or the run; every folder has its place in the order.
# Usage: layering.sh QUILLON_BINARY SOURCE_DIR (the binary is not used).
set -uo pipefail
root=${2:?source dir}
src=$root/src

# The declared order: the words of set(QUILLON_FLOORS ...), which may span lines.
floors=$(awk '/^set\(QUILLON_FLOORS/ {on = 1; sub(/^set\(QUILLON_FLOORS/, "")}
  on {line = $0; done = sub(/\).*/, "", line); printf "%s ", line; if (done) exit}' \
  "$root/CMakeLists.txt")
if [ -z "${floors// /}" ]; then
  echo "layering: no set(QUILLON_FLOORS ...) in CMakeLists.txt"
  exit 1
fi
declare -A rank
n=0
for floor in $floors; do
  rank[$floor]=$n
  n=$((n + 1))
done

status=0
for dir in "$src"/*/; do
  dir=$(basename "$dir")
  if [ -z "${rank[$dir]+set}" ]; then
    echo "layering: src/$dir has no place in QUILLON_FLOORS"
    status=1
  fi
done

# Every include of a header in another floor, as "file line floor".
for file in "$src"/*/*.cpp "$src"/*/*.h; do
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
exit $status
