// The index the search box searches: every file, procedure, function and name of the site with
// the page it leads to, written as a script (file:// lets a page load a script but fetch no
// data) that sets one array.
#pragma once

#include <string>
#include <string_view>

#include "output/code_page.h"

namespace site {

struct SiteFacts;

// The text of search-index.js.
std::string SearchIndexScript(const SiteFacts& facts, const CodePage& programText);
// Program bytes as a JavaScript string literal, quotes included, decoded from the code page.
std::string ScriptString(std::string_view bytes, const CodePage& programText);

}  // namespace site
