// The front page and the page of the indexes.
#include "html/html_index_pages.h"

#include "html/html_calls.h"
#include "html/html_page.h"
#include "html/html_site_plan.h"
#include "state/run_state.h"

namespace html {

namespace {

// A kind that is neither function nor procedure is worded as a file, so a kind added to MapKind
// would read "file" here until it gets its own case.
const char* KindWord(MapKind kind) {
  return kind == MapKind::function ? "function" : kind == MapKind::procedure ? "procedure" : "file";
}

}  // namespace

void WriteIndexPage(const Site& site, PageOut& out) {
  const RunMap& map = site.map;
  Page page(site.folder, "index.html", out);
  StartPage(page, site, site.rs.names.mainFileName.str());
  // The markup and the helpers append to this one buffer, so the order of the statements is the
  // order of the page.
  HtmlOut& o = page.text;
  o += "<h1>";
  AppendHtmlText(o, site.rs.names.mainFileName.view(), site.charset);
  o += "</h1>\n<p>Listed ";
  AppendHtmlText(o, site.rs.names.runStamp.view(), site.charset);
  o += ".</p>\n";
  o += "<p>";
  // The test also guards front(), which must not be called on an empty vector.
  if (!site.xrefPages.empty())
    o += "<a class=\"pg\" href=\"" + site.xrefPages.front().name + "\">Cross reference of " +
         Number(long(map.names.size())) + " names</a>";
  if (!map.indexRows.empty())
    o += "<a class=\"pg\" href=\"indexes.html\">Indexes of procedures, functions and "
         "files</a>";
  // These links stand without a condition, so both reports need a first page even when they have
  // nothing to list.
  o += "<a class=\"pg\" href=\"" + std::string(kHtmlCallsPage) +
       "\">Call tree and callers</a><a class=\"pg\" href=\"" + std::string(kHtmlChecksPage) +
       "\">Checks</a></p>\n";
  o += "<h2>Program files</h2>\n<table><tr><th>File</th><th>First line</th><th>Last "
       "line</th></tr>\n";
  for (const MapFile& f : map.files) {
    o += "<tr><td>";
    Link(site, o, LineHref(site, f.firstLine), f.name);
    o += "</td><td class=\"n\">" + Number(f.firstLine) + "</td><td class=\"n\">" +
         Number(f.lastLine) + "</td></tr>\n";
  }
  o += "</table>\n";
  if (!map.definitions.empty()) {
    o += "<h2>Procedures and functions</h2>\n<table><tr><th>Name</th><th>Kind</th><th>File</th>"
         "<th>Begin line</th><th>End line</th></tr>\n";
    for (size_t i = 0; i < map.definitions.size(); ++i) {
      const MapDefinition& d = map.definitions[i];
      // The row's id is the definition's position in map.definitions, counted from 0: the first
      // row is "d-0". The same position picks its entry in site.definitionLine, so the two lists
      // must stay parallel.
      o += "<tr id=\"d-" + Number(long(i)) + "\"><td>";
      Link(site, o, LineHref(site, site.definitionLine[i]), d.name);
      o += "</td><td>" + std::string(KindWord(d.kind)) + "</td><td>";
      AppendHtmlText(o, map.files[size_t(d.file)].name, site.charset);
      o += "</td><td class=\"n\">";
      // The number is the index's; the link goes to the line that shows the definition.
      Link(site, o, LineHref(site, site.definitionLine[i]), Number(d.beginLine));
      o += "</td><td class=\"n\">";
      // An end line of 0 or less leaves the cell empty.
      if (d.endLine > 0) Link(site, o, LineHref(site, d.endLine), Number(d.endLine));
      o += "</td></tr>\n";
      // This comes after a complete row, as the number of definitions has no fixed bound.
      page.FlushIfFull();
    }
    o += "</table>\n";
  }
  if (!map.totals.empty()) {
    o += "<h2>Totals</h2>\n<table>\n";
    for (const auto& [label, value] : map.totals) {
      o += "<tr><td>";
      AppendHtmlText(o, label, site.charset);
      o += "</td><td class=\"n\">";
      AppendHtmlText(o, value, site.charset);
      o += "</td></tr>\n";
    }
    o += "</table>\n";
  }
  EndPage(page);
}

namespace {

// The switch has no default, so a compiler can warn when a list is added without a title; the
// empty title is only for a value outside the named ones.
const char* ListTitle(MapIndexList list) {
  switch (list) {
    case MapIndexList::numericProcedures:
      return "Numeric sort of functions and procedures";
    case MapIndexList::numericFiles:
      return "Numeric sort of include files";
    case MapIndexList::alphabeticFunctions:
      return "Alphabetic sort of functions";
    case MapIndexList::alphabeticProcedures:
      return "Alphabetic sort of procedures";
    case MapIndexList::alphabeticFiles:
      return "Alphabetic sort of include files";
  }
  return "";
}

// A row's begin line leads to the line showing the definition it stands for.
std::string RowBeginHref(const Site& site, const MapIndexRow& row) {
  if (row.kind == 'P' || row.kind == 'F') {
    auto found = site.definitionAt.find(DefinitionKey(row.beginLine, Upper(row.name)));
    if (found != site.definitionAt.end())
      return LineHref(site, site.definitionLine[size_t(found->second)]);
  }
  return LineHref(site, row.beginLine);
}

}  // namespace

// One pass over the rows starts a new titled table wherever the list changes. The rows of a list
// must therefore be adjacent: lists A, A, B give two tables, but A, B, A would give three, with
// A's title twice.
void WriteIndexesPage(const Site& site, PageOut& out) {
  Page page(site.folder, "indexes.html", out);
  StartPage(page, site, "Indexes of " + site.rs.names.mainFileName.str());
  HtmlOut& o = page.text;
  o += "<h1>Indexes</h1>\n";
  bool open = false;
  MapIndexList list{};
  for (const MapIndexRow& row : site.map.indexRows) {
    // The value that `list` starts with may equal the first row's list, so `open` is what makes
    // sure the first table gets its title and heading.
    if (!open || row.list != list) {
      if (open) o += "</table>\n";
      open = true;
      list = row.list;
      o += "<h2>" + std::string(ListTitle(list)) +
           "</h2>\n<table class=\"ix\"><tr><th>Begin line</th><th>End line</th><th>Name</th>"
           "<th>Listing file</th><th></th></tr>\n";
    }
    // The address is worked out once and serves both the number and the name.
    std::string begin = RowBeginHref(site, row);
    o += "<tr><td class=\"n\">";
    Link(site, o, begin, Number(row.beginLine));
    o += "</td><td class=\"n\">";
    if (row.endLine > 0) Link(site, o, LineHref(site, row.endLine), Number(row.endLine));
    o += "</td><td>";
    Link(site, o, begin, row.name);
    o += "</td><td>";
    AppendHtmlText(o, row.file, site.charset);
    o += "</td><td>";
    // The words add up: 'P' with `sub` set gives "Procedure Sub", and a row of another kind
    // without it leaves the cell empty.
    if (row.kind == 'P') o += "Procedure";
    if (row.kind == 'F') o += "Function";
    if (row.sub) o += " Sub";
    o += "</td></tr>\n";
    page.FlushIfFull();
  }
  // Without rows no table was opened, and the page ends after its heading.
  if (open) o += "</table>\n";
  EndPage(page);
}

}  // namespace html
