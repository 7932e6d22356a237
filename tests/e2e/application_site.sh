#!/usr/bin/env bash
# The HTML site of the language reading, driven through the binary on the depot application
# (tests/fixtures/depot: two mains, a procedure file in a subfolder they share, a file no main
# reaches, a project file): one page per program file named and placed as the file is, every
# line under the id of its own source line, every link and every address of the search index
# leading to a page and an id there (site_links.py), calls linked to the definitions and
# definitions to their callers, the overview's mains, unreached files and counts of the checks;
# one main alone gives the site of what it reaches; --reading=dos keeps the listing's site.
set -uo pipefail
quillon=$1
top=$2
source "$(dirname "$0")/common.bash"
links=$top/tests/e2e/site_links.py

cp -r "$top/tests/fixtures/depot" "$work/depot" && cd "$work" || exit 1

expect_in() {  # file, text, what it shows
  grep -qF -- "$2" "$1" || fail "$1: $3 (no '$2')"
}

"$quillon" --format=html depot >out.txt 2>err.txt || fail "the run of the folder failed: $(cat err.txt)"
site=depot.html
for page in index.html MENU.PRG.html NIGHTLY.PRG.html OLDREP.PRG.html lib/TOOLS.PRG.html \
  routines.html checks.html names-N.html search.js search-index.js site.css; do
  [ -f "$site/$page" ] || fail "no $site/$page"
done
[ -e "$site/lib/TOOLS.html" ] || [ -e "$site/f0.html" ] && fail "pages not named after the files"
python3 "$links" "$site" depot || fail "links, ids or lines of the site (above)"

# A call leads to the line of its definition; SET PROCEDURE TO to the file.
expect_in $site/MENU.PRG.html '<a class="k" href="lib/TOOLS.PRG.html#L3">Greet</a>' \
  "DO Greet linked to PROCEDURE Greet on line 3"
expect_in $site/MENU.PRG.html '<a class="k" href="lib/TOOLS.PRG.html#L8">TALLY</a>' \
  "DO TALLY linked to PROCEDURE Tally on line 8, as the file spells the call"
expect_in $site/MENU.PRG.html '<a class="k" href="lib/TOOLS.PRG.html#L1">lib\TOOLS</a>' \
  "SET PROCEDURE TO linked to the file, the whole path in the link"
# The file's routines at its top, each with its callers (the unreached file's call too).
expect_in $site/lib/TOOLS.PRG.html '<a href="../MENU.PRG.html#L6">MENU.PRG:6</a>' \
  "Greet called from MENU.PRG line 6"
expect_in $site/lib/TOOLS.PRG.html '<a href="../NIGHTLY.PRG.html#L4">NIGHTLY.PRG:4</a>' \
  "Greet called from NIGHTLY.PRG line 4"
expect_in $site/lib/TOOLS.PRG.html '<a href="../OLDREP.PRG.html#L3">OLDREP.PRG:3</a>' \
  "Greet called from OLDREP.PRG line 3"
grep -q '<a href="#L14">Unused</a></td><td>function</td><td><span class="dim">not called' \
  $site/lib/TOOLS.PRG.html || fail "FUNCTION Unused listed at the top as not called"
# Styled from the reader's spans: a tab before the DO made blanks, the literal escaped whole.
expect_in $site/MENU.PRG.html \
  '        <b>DO</b> <a class="k" href="lib/TOOLS.PRG.html#L3">Greet</a> <b>WITH</b> <span class="s">&quot;&lt;b&gt;menu&lt;/b&gt; &amp; more&quot;</span>' \
  "line 6 styled: keywords, the call, the literal"
expect_in $site/lib/TOOLS.PRG.html '<i class="c">&amp;&amp; a greeting</i>' "the && comment"

# The overview: the two mains, the unreached file, the counts of the checks.
overview=$site/index.html
grep -A3 '<h2 id="mains">' $overview | grep -q 'href="MENU.PRG.html"' || fail "MENU.PRG among the mains"
grep -A3 '<h2 id="mains">' $overview | grep -q 'href="NIGHTLY.PRG.html"' || fail "NIGHTLY.PRG among the mains"
grep -A2 '<h2 id="unreached">' $overview | grep -q 'href="OLDREP.PRG.html"' ||
  fail "OLDREP.PRG as the file no main reaches"
expect_in $overview '<a href="checks.html#never-called">never-called</a></td><td class="n">1<' \
  "one procedure or function never called (Unused)"
expect_in $overview '<a href="checks.html#used-once">used-once</a></td><td class="n">2<' \
  "two names used once (nNight, nLeft)"
expect_in $overview '<a href="checks.html#missing">missing</a></td><td class="n">0<' "nothing missing"
expect_in $overview '<tr><th colspan="4">lib/</th></tr>' "the files of the subfolder under its name"
expect_in $site/checks.html '<a href="lib/TOOLS.PRG.html#L14">lib/TOOLS.PRG:14</a>' \
  "the finding linked to its line"
# The names: each use at its line.
expect_in $site/names-C.html \
  '<div class="entry" id="n-CWHO"><span class="v">CWHO</span> <span class="dim">lib/TOOLS.PRG</span> <a href="lib/TOOLS.PRG.html#L4">4</a> <a href="lib/TOOLS.PRG.html#L5">5</a></div>' \
  "cWho used on lines 4 and 5 of lib/TOOLS.PRG"
expect_in $site/search-index.js '["procedure","Greet","lib/TOOLS.PRG.html#L3","lib/TOOLS.PRG:3"]' \
  "the search index leads to Greet's definition"

# An earlier site is replaced only with --force.
"$quillon" --format=html depot >/dev/null 2>&1 && fail "an earlier site replaced without --force"
"$quillon" --format=html --force depot >/dev/null 2>&1 || fail "--force did not replace the site"

# One main: the site of what it reaches, the pages where the run starts.
cd depot || exit 1
"$quillon" --format=html MENU >/dev/null 2>&1 || fail "the run of one main failed"
[ -f MENU.html/MENU.PRG.html ] && [ -f MENU.html/lib/TOOLS.PRG.html ] ||
  fail "one main: no pages of MENU.PRG and lib/TOOLS.PRG"
[ -e MENU.html/OLDREP.PRG.html ] && fail "one main: a page of a file it does not reach"
python3 "$links" MENU.html . || fail "links of the site of one main (above)"
# The dos reading keeps the listing's site.
"$quillon" --format=html --reading=dos -o DOS MENU >/dev/null 2>&1 || fail "the dos reading's run failed"
[ -f DOS/f0.html ] && [ ! -e DOS/MENU.PRG.html ] || fail "--reading=dos: not the listing's pages"

finish "application_site"
