// The cross-reference pages, written from the names and references of the record.
#include "html/html_xref_pages.h"

#include <algorithm>

#include "html/html_page.h"
#include "html/html_site_plan.h"
#include "state/run_state.h"

namespace html {

namespace {

void WriteLetterLinks(HtmlOut& o, const Site& site) {
  if (site.xrefPages.size() < 2) return;
  o += "<p class=\"letters\">";
  for (const XrefPage& p : site.xrefPages) o += "<a href=\"" + p.name + "\">" + p.label + "</a>";
  o += "</p>\n";
}

}  // namespace

std::vector<size_t> XrefPageRuns(const Site& site, size_t most) {
  const size_t pages = site.xrefPages.size();
  // Each page's bytes as the plan reckons them.
  std::vector<double> bytes(pages, 0);
  double total = 0;
  for (size_t i = 0; i < site.map.names.size(); ++i) {
    const MapName& n = site.map.names[i];
    const double size = XrefEntryBytes(n);
    bytes[size_t(site.xrefPageOfName[i])] += size;
    total += size;
  }
  const size_t runs = std::max<size_t>(1, std::min(most, pages));
  std::vector<size_t> first{0};
  double sum = 0;
  for (size_t p = 0; p < pages; ++p) {
    // A run ends once it holds its share of the bytes.
    if (p > first.back() && first.size() < runs &&
        sum >= total * double(first.size()) / double(runs))
      first.push_back(p);
    sum += bytes[p];
  }
  first.push_back(pages);
  return first;
}

void WriteXrefPages(const Site& site, PageOut& out, size_t firstPage, size_t endPage) {
  const RunMap& map = site.map;
  PageFinder pageOf(site);
  MapRefReader refsOf(map);
  // The first name of the first page: the names stand in the order of their pages.
  size_t next = size_t(
      std::lower_bound(site.xrefPageOfName.begin(), site.xrefPageOfName.end(), int(firstPage)) -
      site.xrefPageOfName.begin());
  for (size_t p = firstPage; p < endPage; ++p) {
    Page page(site.folder, site.xrefPages[p].name, out);
    StartPage(page, site, "Cross reference of " + site.rs.names.mainFileName.str());
    HtmlOut& o = page.text;
    o += "<h1>Cross reference";
    if (site.xrefPages.size() > 1) o += ": " + site.xrefPages[p].label;
    o += "</h1>\n";
    WriteLetterLinks(o, site);
    for (; next < map.names.size() && site.xrefPageOfName[next] == int(p); ++next) {
      const MapName& n = map.names[next];
      o += "<div class=\"x\" id=\"v-" + IdText(n.name) + "\"><span class=\"v\">";
      AppendHtmlText(o, n.name, site.charset);
      o += "</span><span class=\"rs\">";
      const std::span<const MapRef> refs = refsOf.Of(n);
      for (size_t r = 0; r < refs.size(); ++r) {
        long line = refs[r] < 0 ? -long(refs[r]) : long(refs[r]);
        const ListingPage* target = pageOf.Find(line);
        char* out = o.Room(target ? target->name.size() + 80 : 48);
        if (target) {
          out = Put(out, "<a href=\"");
          out = Put(out, target->name);
          out = Put(out, "#L");
        } else {
          out = Put(out, "<span>");
        }
        char* number = out;
        out = PutNumber(out, line);
        if (target) {  // the number again, as the link's text
          size_t digits = size_t(out - number);
          out = Put(out, "\">");
          out = Put(out, std::string_view(number, digits));
        }
        if (refs[r] < 0) *out++ = '*';
        o.End(Put(out, target ? "</a> " : "</span> "));
        // A name used all over the program is handed on in pieces too.
        if ((r & 1023) == 1023) page.FlushIfFull();
      }
      o += "</span></div>\n";
      page.FlushIfFull();
    }
    EndPage(page);
  }
}

}  // namespace html
