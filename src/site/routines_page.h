// The page of every procedure and function of the application, by name: where each is defined
// and every call that reaches it.
#pragma once

#include <string>

#include "html/html_text.h"

namespace site {

struct SiteFacts;

void WriteRoutinesPage(const SiteFacts& facts, const HtmlCharset& charset,
                       const std::string& folder);

}  // namespace site
