// The call pages in parts.
#include "html/html_call_site.h"

#include <string>

#include "calls/call_graph.h"
#include "html/html_calls.h"
#include "html/html_page.h"
#include "html/html_site_plan.h"
#include "state/run_state.h"

namespace html {

namespace {

constexpr size_t kCallRowsPerPage = 10000;  // a page of the calls stays well under 5 MB

// A page of the reports of the calls, with links to the parts before and after it.
void WriteCallPage(const Site& site, PageOut& out, const char* firstPage, size_t part, bool more,
                   const HtmlOut& body) {
  std::string heading =
      firstPage == std::string_view(kHtmlCallsPage) ? "Call tree and callers" : "Checks";
  if (part > 0) heading += " (part " + Number(long(part + 1)) + ")";
  Page page(site.folder, HtmlPartName(firstPage, part), out);
  StartPage(page, site, heading + " of " + site.rs.names.mainFileName.str());
  HtmlOut& o = page.text;
  o += "<h1>" + heading + "</h1>\n";
  if (part > 0 || more) {
    o += "<p>";
    if (part > 0)
      o += "<a class=\"pg\" href=\"" + HtmlPartName(firstPage, part - 1) + "\">Previous part</a>";
    if (more)
      o += "<a class=\"pg\" href=\"" + HtmlPartName(firstPage, part + 1) + "\">Next part</a>";
    o += "</p>\n";
  }
  page.Append(body.view());
  EndPage(page);
}

}  // namespace

void WriteCallPages(const Site& site, PageOut& out) {
  const RunMap& map = site.map;
  const CallReport report = AnalyseCalls(map, false);  // the tree is walked as it is written
  HtmlCallAddresses at;
  PageFinder pageOf(site);
  at.line = [&pageOf](HtmlOut& out, long line) {
    const ListingPage* page = pageOf.Find(line);
    if (!page) return;
    char* p = Put(out.Room(page->name.size() + 24), page->name);
    p = Put(p, "#L");
    out.End(PutNumber(p, line));
  };
  for (long line : site.definitionLine) at.definition.push_back(LineHref(site, line));
  for (const MapFile& f : map.files) at.file.push_back(LineHref(site, f.firstLine));
  at.name = site.nameHref;
  LayOutHtmlCallPages(map, report, at, site.charset, kCallRowsPerPage,
                      [&site, &out](const char* firstPage, size_t part, bool more, HtmlOut& body) {
                        WriteCallPage(site, out, firstPage, part, more, body);
                        body.clear();
                      });
}

}  // namespace html
