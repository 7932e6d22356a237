// Pages and headings of the output (the listing and every report after it).
#pragma once

struct RunState;

// Starts a page: raises page.listingPage and writes the heading (with paging suppressed,
// only where WriteHeadingOnce wants one) and sets page.line to the lines it took.
void NewPage(RunState& rs);
// Writes the heading of names.pageTitle, pageSubtitle and runStamp, wide or narrow by the line
// width, after a form feed on every page but the first.
void WritePageHeading(RunState& rs);
// With paging suppressed: the heading at the top of the output and where a report starts
// under one of its bare titles; then the page numbers are -1 and the title is spent.
void WriteHeadingOnce(RunState& rs);
