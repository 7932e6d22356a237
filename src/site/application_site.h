// The HTML site of a whole application in the language reading: written from the record of the
// run (its files, definitions, calls and names with their places) with each file's text read
// again, and read by the same language reader, only for its own page, so that no more than a
// few files' lines and spans are held at once however large the application.
//
// The site: index.html (the overview), one page per program file named after it and in its
// subfolders (lib/SHARED.PRG.html), routines.html (every procedure and function with its
// callers), names-A.html ... (the cross reference), checks.html, and site.css, search.js and
// search-index.js (the search box of every page, which works from file://).
#pragma once

#include <string>

#include "lang/token.h"
#include "map/run_map.h"
#include "output/code_page.h"

namespace site {

struct SiteRequest {
  std::string programFolder;  // the folder the record's paths are relative to ("" or ends in /)
  std::string title;          // the application's name, for the overview
  lang::Lang lang = lang::Lang::dbase;
  const CodePage* programText = nullptr;  // the code page of the programs
  std::string folder;                     // where the pages go (an existing, empty folder)
  int threads = 1;                        // file pages made at once
};

// Writes every page; raises a run-time error naming the file when one cannot be written.
void WriteApplicationSite(const RunMap& map, const SiteRequest& request);

}  // namespace site
