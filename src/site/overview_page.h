// The overview page (index.html): what the application is and where to go from here: its
// mains, its files folder by folder with their sizes, the files no main reaches, and how many
// findings each check has, each linked to its page.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "html/html_text.h"
#include "site/checks_page.h"

namespace site {

struct SiteFacts;

struct Overview {
  std::string title;          // the application's name
  std::vector<int> mains;     // into the record's files
  std::vector<size_t> bytes;  // of each file of the record
  std::vector<size_t> checkCounts;
};

void WriteOverviewPage(const SiteFacts& facts, const Overview& overview, const HtmlCharset& charset,
                       const std::string& folder);

}  // namespace site
