#!/usr/bin/env bash
# The layering of the sources: the passes (source, listing, cross reference, indexes) use the
# services of src/common and never a screen header, and no two files include each other's
# headers. Usage: layering.sh QUILLON_BINARY SOURCE_DIR (the binary is not used).
set -uo pipefail
src=${2:?source dir}/src
status=0

if grep -n '#include "screen/' "$src"/{source,listing,xref,index}/*.{cpp,h} 2>/dev/null; then
  echo "layering: a pass includes a screen header (above)"
  status=1
fi

# Every "module includes module" edge, a module being a file name without its extension.
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
for file in "$src"/*/*.cpp "$src"/*/*.h; do
  case $file in *_test.cpp) continue ;; esac
  module=${file#"$src"/}
  module=${module%.*}
  grep -o '^#include "[^"]*\.h"' "$file" | sed 's/^#include "\(.*\)\.h"$/\1/' |
    while read -r included; do
      [ "$included" != "$module" ] && echo "$module $included"
    done
done | sort -u >"$edges"
circles=$(awk '$1 < $2 {print $2, $1}' "$edges" | sort | comm -12 - "$edges")
if [ -n "$circles" ]; then
  echo "layering: files that include each other's headers:"
  echo "$circles"
  status=1
fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
