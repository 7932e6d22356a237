// The call pages of the site: the call tree and callers, and the checks, laid out by
// html_calls in parts of kCallRowsPerPage rows, each part a page.
#pragma once

namespace html {

struct PageOut;
struct Site;

// The call pages, their links resolved against the plan of the site.
void WriteCallPages(const Site& site, PageOut& out);

}  // namespace html
