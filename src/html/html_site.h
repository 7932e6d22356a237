// The HTML output: a folder of linked pages written from the record of the run's facts and
// from the records of its listing.
#pragma once

#include <string>

class ListingSpill;
struct CodePage;
struct RunState;
struct RunOptions;

// Options as the pages need them: no page headings and breaks, the widest lines (paper
// options do not apply).
void SetHtmlPageOptions(RunOptions& options);

// Writes index.html, the listing pages, the cross reference, the indexes and the style sheet
// into `folder`, the listing pages from the records of `listing` (the run's listing, taken
// with the options above), decoding program text from `programText`. Reads rs.map,
// rs.options and rs.names. Raises a run-time error when a page cannot be written.
void WriteHtmlSite(const RunState& rs, const CodePage& programText, const ListingSpill& listing,
                   const std::string& folder);

// The name of the file that marks a folder as Quillon's HTML output.
extern const char* const kHtmlMarkerFile;
