// The names pages: the cross reference of the whole application, one page for each first
// letter (names-A.html ... names-Z.html, and names-_.html for names that begin otherwise),
// each name with its uses grouped by file, each use linked to its line.
#pragma once

#include <string>

#include "html/html_text.h"

namespace site {

struct SiteFacts;

void WriteNamesPages(const SiteFacts& facts, const HtmlCharset& charset, const std::string& folder);

}  // namespace site
