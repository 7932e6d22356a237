// Where the output stands on its pages. The page layout keeps it; the listing writer and the
// reports count their lines on it and ask for a new page when it is full.
#pragma once

struct PageState {
  int line = 0;         // lines used on the current page
  int listingPage = 0;  // page number of the listing; -1 once paging is suppressed
  int xrefPage = 1;     // page number of the reports after the listing
  // Columns of the pages being written: the W option for the listing, five fewer for the
  // reports after it (ReportWidth); the run sets it for each.
  int width = 130;
};
