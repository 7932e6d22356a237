// The site's own files: its style sheet and the search script, the same for every site.
#pragma once

namespace site {

extern const char kSiteStyle[];
// Searches the array search-index.js sets, as the reader types in the box (or from ?q= in the
// page's address, which is where the box's form leads when Enter finds no hit): names that
// begin with what was typed first, then those that hold it; procedures and functions before
// files, files before names.
extern const char kSiteScript[];

}  // namespace site
