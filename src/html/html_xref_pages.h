// The cross-reference pages: each name's entry with its references, each linked to its line.
#pragma once

namespace html {

struct PageOut;
struct Site;

// The pages the plan gives the cross reference.
void WriteXrefPages(const Site& site, PageOut& out);

}  // namespace html
