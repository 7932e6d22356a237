#!/usr/bin/env bash
# The HTML output in a real browser: headless Chromium opens index.html, a listing page, the
# cross reference and the pages of the calls of the sample application from file://, with no
# console message, and the DOM it builds holds what each page is for. QUILLON_SCREENSHOTS=DIR
# keeps a screenshot of each.
set -uo pipefail
quillon=$1
top=$2
browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "SKIP: chromium is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
source "$(dirname "$0")/common.bash"

mkdir "$work/app" && cp "$top"/examples/*.PRG "$work/app/" && cd "$work/app"
SOURCE_DATE_EPOCH=630000000 "$quillon" --format=html --reading=dos --underline MAIN >stdout.txt 2>stderr.txt ||
  fail "the run failed: $(cat stderr.txt)"
site=$work/app/MAIN.html
[ -f "$site/index.html" ] || { echo "FAIL: no $site/index.html"; exit 1; }

# Opens a page; the DOM goes to $1.dom, the browser's log to $1.log.
open_page() {
  local page=$1
  timeout 120 "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --user-data-dir="$work/profile" --enable-logging=stderr --v=0 \
    --dump-dom "file://$site/$page" >"$work/$page.dom" 2>"$work/$page.log" ||
    fail "$page: chromium failed"
  if grep -q ':CONSOLE' "$work/$page.log"; then
    fail "$page: console messages: $(grep ':CONSOLE' "$work/$page.log" | head -3)"
  fi
  if [ -n "${QUILLON_SCREENSHOTS:-}" ]; then
    mkdir -p "$QUILLON_SCREENSHOTS"
    (cd "$QUILLON_SCREENSHOTS" && timeout 120 "$browser" --headless --no-sandbox --disable-gpu \
      --no-first-run --user-data-dir="$work/profile" --window-size=1200,900 \
      --screenshot="$QUILLON_SCREENSHOTS/${page%.html}.png" "file://$site/$page" >/dev/null 2>&1)
  fi
}
expect_in() {  # page, text, what it shows
  grep -qF -- "$2" "$work/$1.dom" || fail "$1: $3 (no '$2' in the DOM)"
}

open_page index.html
expect_in index.html '<h2>Program files</h2>' "the files of the run"
expect_in index.html 'href="f0.html#L1">MAIN.Prg</a>' "a link to the main program's listing"
expect_in index.html 'href="xref.html">Cross reference</a>' "a link to the cross reference"
expect_in index.html 'Total Lines Processed' "the totals"

open_page f0.html
expect_in f0.html '<span class="l" id="L1">' "the anchor of line 1"
expect_in f0.html '<link rel="stylesheet" href="quillon.css">' "the style sheet"
expect_in f0.html '<u>DO</u>' "keywords underlined as --underline says"
grep -qE '<a class="k" href="f[0-9]+\.html#L[0-9]+">' "$work/f0.html.dom" ||
  fail "f0.html: no DO linked to what it calls"

open_page xref.html
expect_in xref.html '<div class="x" id="v-' "the entries of the names"
grep -qE '<a href="f[0-9]+\.html#L[0-9]+">[0-9]+\*?</a>' "$work/xref.html.dom" ||
  fail "xref.html: no reference linked to its line"

open_page calls.html
expect_in calls.html '<h2 id="tree">Call Tree</h2>' "the call tree"
grep -qE '<tr id="t-1"><td class="n"><a href="f0\.html#L[0-9]+">[0-9]+</a></td><td class="t" style="--d:1"><a href="f[0-9]+\.html#L[0-9]+">' \
  "$work/calls.html.dom" || fail "calls.html: the first call not linked to its line and target"
expect_in calls.html '<h2 id="called-by">Called By</h2>' "the callers"

open_page checks.html
expect_in checks.html '<h2 id="never-called">Procedures And Functions Never Called</h2>' \
  "the checks"

finish "html_browser"
