// The cross-reference pages: each name's entry with its references, each linked to its line.
#pragma once

#include <cstddef>
#include <vector>

namespace html {

struct PageOut;
struct Site;

// The cross-reference pages [firstPage, endPage) of those the plan gives.
void WriteXrefPages(const Site& site, PageOut& out, size_t firstPage, size_t endPage);
// The cross-reference pages in at most `most` runs of about the same bytes, to be made side by
// side: run r is pages [first[r], first[r + 1]). One run when there is one page.
std::vector<size_t> XrefPageRuns(const Site& site, size_t most);

}  // namespace html
