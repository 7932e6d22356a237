// The HTML pages of a run: index.html, one or more listing pages per program file, the cross
// reference (split by initial letter when long) and the indexes, all linked by relative
// addresses, with one style sheet and no script, so that they work offline from file://.
#include "html/html_site.h"

#include <cstdio>

#include "html/html_call_site.h"
#include "html/html_index_pages.h"
#include "html/html_listing_pages.h"
#include "html/html_listing_spill.h"
#include "html/html_site_plan.h"
#include "html/html_statement.h"
#include "html/html_xref_pages.h"
#include "platform/io_error.h"
#include "state/run_state.h"

// Turns the record of a run into a folder of linked pages. The calling thread first fills one Site
// with page names, addresses and look-up tables, then starts side threads that make the
// cross-reference and call pages from it, and meanwhile makes the index and listing pages itself.
// Side pages come back through queues, each with a writer of its own. The plan must be complete
// before the first side thread starts, and the queues are drained before the writers are finished.
const char* const kHtmlMarkerFile = ".quillon-html";

namespace {

constexpr size_t kXrefThreads = 3;  // the cross-reference pages are made in up to this many

// Colours are variables, so the dark scheme only redefines them. The :target rules mark the line
// or entry a link led to. A row's --d sets its indent: 3 gives 3.6em, none gives 0.
const char kStyle[] = R"(:root{--bg:#fdfdfb;--fg:#1d1d1b;--dim:#8a8a84;--bar:#b0a890;--kw:#1d3f8f;
--lit:#8a3b00;--com:#4f7a3a;--link:#1d3f8f;--hit:#fff1a8;--rule:#ddd}
@media (prefers-color-scheme:dark){:root{--bg:#1b1c1e;--fg:#dcdcd6;--dim:#7d7d78;--bar:#6d6755;
--kw:#8fb4ff;--lit:#f0a35e;--com:#8fc27a;--link:#8fb4ff;--hit:#4a4222;--rule:#333}}
body{background:var(--bg);color:var(--fg);font:15px/1.45 system-ui,sans-serif;margin:0 1.5em 2em}
a{color:var(--link);text-decoration:none}a:hover{text-decoration:underline}
nav{padding:.6em 0;border-bottom:1px solid var(--rule);margin-bottom:.8em}nav a{margin-right:1.2em}
h1{font-size:1.35em;margin:.6em 0 .2em}h2{font-size:1.1em;margin:1.2em 0 .4em}
table{border-collapse:collapse}td,th{padding:.1em .9em .1em 0;text-align:left;vertical-align:top}
th{color:var(--dim);font-weight:normal}td.n{text-align:right;font-family:monospace}
pre,.x{font:13px/1.4 ui-monospace,"DejaVu Sans Mono",monospace}
pre{margin:0}.l{display:block}.l:target{background:var(--hit)}
.g{color:var(--dim);user-select:none;-webkit-user-select:none}
.r{color:var(--bar)}.a{color:var(--dim)}.c{color:var(--com);font-style:italic}.s{color:var(--lit)}
pre a{color:inherit}pre a:hover{text-decoration:underline dotted}
pre a.k{color:var(--link);text-decoration:underline}
pre b{color:var(--kw)}
.x{margin:.15em 0;display:flex;gap:1em}.x:target{background:var(--hit)}
.x .v{flex:0 0 14em;font-weight:bold;overflow-wrap:anywhere}.x .rs{flex:1;word-spacing:.4em}a.pg{margin-right:1.5em}.letters a{margin-right:.5em}
.cl td{white-space:nowrap}.cl td.t{padding-left:calc(var(--d,0)*1.2em)}.cl tr:target{background:var(--hit)}.cl tr.h td{padding-top:.45em;font-weight:600}
.cl th:nth-child(1){width:3.5em}.cl th:nth-child(2){width:18em}.cl th:nth-child(3){width:6.5em}.mk{color:var(--dim)}.ms a{color:var(--lit)}
@media print{nav,.letters{display:none}body{background:#fff;color:#000;margin:0}
a{color:#000}pre a{border:0}.g,.r,.c,.s{color:#444}pre{font-size:9pt}}
)";

void WriteFile(const std::string& folder, const char* name, std::string_view bytes) {
  std::string path = folder + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) RaiseRuntimeError(5, "cannot create the page", path);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even when the write came short, and a failing close counts too, since
  // buffered bytes may reach the disk only then.
  if (std::fclose(f) != 0 || !ok) RaiseRuntimeError(101, "cannot write the page", path);
}

}  // namespace

void SetHtmlPageOptions(RunOptions& options) {
  options.suppressPaging = true;
  options.lineWidth = 255;
}

void WriteHtmlSite(const RunState& rs, const CodePage& programText, const ListingSpill& listing,
                   const std::string& folder) {
  using namespace html;
  Site site(rs, folder, MakeHtmlCharset(programText));
  // The pages and then their blocks come first: PageOf indexes pageBlocks, and the definition and
  // include addresses below go through it.
  site.pages = PlanListingPages(rs.map, rs.options.listingOn);
  site.pageBlocks = PlanPageBlocks(site.pages);
  site.wordsAsTheyAre = WordsAsTheyAre(site.charset);
  // Gives each name its page, which FindNameHrefs then looks up.
  PlanXrefPages(site);
  FindNameHrefs(site);
  FindDefinitionLines(site);
  FindIncludeTargets(site);
  // The cross reference and the call pages are made in threads of their own while this one
  // makes the others (what they read is set from here on).
  const std::vector<size_t> xrefRuns = XrefPageRuns(site, kXrefThreads);
  // Neighbouring entries bound a run of pages, the end excluded: 0, 4, 9 makes two threads, for
  // pages 0 to 3 and 4 to 8. With fewer than two entries no thread starts.
  for (size_t r = 0; r + 1 < xrefRuns.size(); ++r) {
    PageQueue& queue = site.AddSideQueue();
    // The queue is held by pointer in the Site, so this reference outlasts the loop and later
    // additions; the bounds are copied because r moves on.
    queue.Start([&site, &queue, first = xrefRuns[r], end = xrefRuns[r + 1]] {
      PageOut out;
      out.queue = &queue;
      WriteXrefPages(site, out, first, end);
    });
  }
  PageQueue& callQueue = site.AddSideQueue();
  callQueue.Start([&site, &callQueue] {
    PageOut out;
    out.queue = &callQueue;
    WriteCallPages(site, out);
  });
  WriteFile(folder, "quillon.css", kStyle);
  WriteFile(folder, kHtmlMarkerFile, "Quillon HTML output\n");
  WriteIndexPage(site, site.out);
  if (!rs.map.indexRows.empty()) WriteIndexesPage(site, site.out);
  if (!site.pages.empty()) WriteListingPages(site, listing);
  // Blocks still coming from the side threads are passed on first; the writers finish after the
  // queues that feed them.
  PassOnUntilEnded(site.SideQueues());
  for (PageQueue* queue : site.SideQueues()) queue->Finish();
  for (const std::unique_ptr<PageWriter>& writer : site.sideWriters) writer->Finish();
  site.writer.Finish();
}
