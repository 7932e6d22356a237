// The HTML output: a folder of linked pages written from the record of the run's facts and
// from the listing lines as the listing writer formatted them.
#pragma once

#include <string>

struct CodePage;
struct RunState;
struct PrinterProfile;
struct RunOptions;

// The emphasis codes the listing writer puts around keywords for the pages to find: ESC "[b"
// and ESC "]b" for highlighting, ESC "[u" and ESC "]u" for underlining.
void SetHtmlEmphasisCodes(PrinterProfile& printer);
// Options as the pages need them: no page headings and breaks, the widest lines (paper
// options do not apply).
void SetHtmlPageOptions(RunOptions& options);

// Writes index.html, the listing pages, the cross reference, the indexes and the style sheet
// into `folder`, reading the listing lines from `spoolPath` (the run's output made with the
// codes and options above) and decoding program text from `programText`. Reads rs.map,
// rs.options and rs.names. Raises a run-time error when a page cannot be written.
void WriteHtmlSite(const RunState& rs, const CodePage& programText, const std::string& spoolPath,
                   const std::string& folder);

// The name of the file that marks a folder as Quillon's HTML output.
extern const char* const kHtmlMarkerFile;
