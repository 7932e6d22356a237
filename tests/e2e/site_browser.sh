#!/usr/bin/env bash
# The site of the language reading in a real browser: headless Chromium opens the overview, a
# file page in a subfolder and the search box from file:// with no console message, and a
# search for a procedure (the box's ?q= address, as its form sends it) lists its definition,
# linked to its line from any page. QUILLON_SCREENSHOTS=DIR keeps a screenshot of each.
set -uo pipefail
quillon=$1
top=$2
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
source "$(dirname "$0")/common.bash"

cp -r "$top/tests/fixtures/depot" "$work/depot" && cd "$work" || exit 1
"$quillon" --format=html depot >stdout.txt 2>stderr.txt || fail "the run failed: $(cat stderr.txt)"
site=$work/depot.html
[ -f "$site/index.html" ] || { echo "FAIL: no $site/index.html"; exit 1; }

# Opens a page (with a query, if given); the DOM goes to $2.dom, the browser's log to $2.log.
open_page() {  # page[?query] name
  local page=$1 name=$2
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
    --dump-dom "file://$site/$page" >"$work/$name.dom" 2>"$work/$name.log" ||
    fail "$page: chromium failed"
  if grep -q ':CONSOLE' "$work/$name.log"; then
    fail "$page: console messages: $(grep ':CONSOLE' "$work/$name.log" | head -3)"
  fi
  if [ -n "${QUILLON_SCREENSHOTS:-}" ]; then
    mkdir -p "$QUILLON_SCREENSHOTS"
    timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
      --user-data-dir="$work/profile" --window-size=1200,900 \
      --screenshot="$QUILLON_SCREENSHOTS/$name.png" "file://$site/$page" >/dev/null 2>&1
  fi
}
expect_in() {  # name, text, what it shows
  grep -qF -- "$2" "$work/$1.dom" || fail "$1: $3 (no '$2' in the DOM)"
}

open_page index.html overview
expect_in overview '<h2 id="mains">Mains</h2>' "the mains"
expect_in overview '<input id="q" name="q" type="search"' "the search box"
expect_in overview '<ol id="hits"></ol>' "no hits before a search"

open_page lib/TOOLS.PRG.html tools
expect_in tools '<span class="l" id="L8"><a class="g" href="#L8">8</a><b>PROCEDURE</b>' \
  "line 8 of the file under its own number"

# The search, from the top and from the subfolder: Tally's definition first, linked to its line.
open_page 'index.html?q=tally' search
expect_in search '<li><span class="kind">procedure</span><a href="lib/TOOLS.PRG.html#L8">Tally</a>' \
  "the search for tally finds PROCEDURE Tally on line 8"
open_page 'lib/TOOLS.PRG.html?q=GREE' search-below
expect_in search-below '<li><span class="kind">procedure</span><a href="../lib/TOOLS.PRG.html#L3">Greet</a>' \
  "a search from a page in a subfolder leads to Greet's line"
open_page 'index.html?q=oldrep' search-file
expect_in search-file '<a href="OLDREP.PRG.html">OLDREP.PRG</a>' "a search finds a file"
open_page 'index.html?q=nosuchname' search-none
expect_in search-none 'nothing found' "a search that finds nothing says so"

finish "site_browser"
