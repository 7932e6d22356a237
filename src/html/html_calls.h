// The call tree, the callers of each procedure and function, and the checks as HTML: the
// same lists, rows and wording as the dos pages of those reports, each name a link.
//
// The bodies are laid out by pure functions from the record and its `CallReport`; the site
// gives the addresses of the other pages and puts the bodies in its page frames.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "calls/call_graph.h"
#include "html/html_text.h"

// The pages of the reports.
extern const char* const kHtmlCallsPage;   // the call tree and "Called By"
extern const char* const kHtmlChecksPage;  // the checks

// Where the names and lines of the reports lead; an empty address leaves the text unlinked.
struct HtmlCallAddresses {
  // Appends the address of a listing line; appends nothing when it has none.
  std::function<void(HtmlOut& out, long line)> line;
  std::vector<std::string> definition;  // each of map.definitions: the line that shows it
  std::vector<std::string> file;        // each of map.files: its first listed line
  std::vector<std::string> name;        // each of map.names: its cross-reference entry
};

// Receives each page of a report as it is laid out: the report's first page (kHtmlCallsPage or
// kHtmlChecksPage), the part (0 first), whether more parts follow, and the page's body.
using HtmlPageSink =
    std::function<void(const char* firstPage, size_t part, bool more, HtmlOut& body)>;

// Lays out the pages of the reports, the checks first (the tree is walked from the report's
// calls, so the report need not hold it): the call tree (rows with ids
// "t-<row>") and "Called By" (each definition's row with the id "c-<definition>") on the calls
// pages, the checks (a missing target's row with the id "m-<NAME>") on the checks pages. Each
// page holds at most `rowsPerPage` rows; a list that goes on over a page break repeats its title
// with " (cont.)". Part k of a report is named by HtmlPartName.
void LayOutHtmlCallPages(const RunMap& map, const CallReport& report, const HtmlCallAddresses& at,
                         const HtmlCharset& charset, size_t rowsPerPage, const HtmlPageSink& sink);
// "calls.html", then "calls-2.html" and so on.
std::string HtmlPartName(const char* firstPage, size_t part);
