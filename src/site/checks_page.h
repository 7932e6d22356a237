// The checks of the application as --checks finds them (missing targets, dynamic calls, names
// defined twice, procedures never called, names used once, names alike in their first 10
// characters), each finding linked to its line; the overview counts them.
#pragma once

#include <string>
#include <vector>

#include "app/diagnostics.h"
#include "html/html_text.h"

namespace site {

struct SiteFacts;

struct SiteFinding {
  int file = -1;  // into the record's files; -1 when not one of them
  Diagnostic finding;
};

// The findings of the record, each with its file.
std::vector<SiteFinding> FindingsOf(const SiteFacts& facts, const std::string& programFolder);
// How many findings each check has (indexed by Check).
std::vector<size_t> CountsOf(const std::vector<SiteFinding>& findings);
// The fragment of a check's list on the checks page: its name ("never-called").
std::string CheckId(Check check);

void WriteChecksPage(const SiteFacts& facts, const std::vector<SiteFinding>& findings,
                     const HtmlCharset& charset, const std::string& folder);

}  // namespace site
