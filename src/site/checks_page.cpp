/*
 * Turns the diagnostics of a run into findings tied to the site's files, counts them by check and
 * writes them as one page of lists. FindingsOf has to run first, since the counting and the page
 * both work from its result. CheckId gives each list its fragment, so links to a list must be
 * built with it too.
 */
#include "site/checks_page.h"

#include <unordered_map>

#include "site/site_facts.h"
#include "site/site_frame.h"
#include "site/site_paths.h"

namespace site {

namespace {

// Indexed by the value of Check, so the order must follow that enum.
const char* const kCheckTitles[kCheckCount] = {
    "Missing targets", "Dynamic calls",   "Defined more than once",
    "Never called",    "Names used once", "Names alike in their first 10 characters"};

}  // namespace

std::vector<SiteFinding> FindingsOf(const SiteFacts& facts, const std::string& programFolder) {
  std::unordered_map<std::string, int> fileOf;
  // The keys are built with the folder in front, because they are compared with the whole path of
  // a diagnostic.
  for (size_t f = 0; f < facts.map.files.size(); ++f)
    fileOf.emplace(programFolder + facts.PathOf(int(f)), int(f));
  SourceLines lines;
  std::vector<SiteFinding> findings;
  for (Diagnostic& d : RecordFindings(facts.map, facts.report, programFolder, lines)) {
    // The file is looked up before the diagnostic, and its path with it, is moved away.
    auto it = fileOf.find(d.path);
    findings.push_back(SiteFinding{it == fileOf.end() ? -1 : it->second, std::move(d)});
  }
  return findings;
}

// Checks without findings keep a 0, so any Check can index the result.
std::vector<size_t> CountsOf(const std::vector<SiteFinding>& findings) {
  std::vector<size_t> counts(kCheckCount, 0);
  for (const SiteFinding& f : findings) ++counts[size_t(f.finding.check)];
  return counts;
}

std::string CheckId(Check check) {
  return std::string(CheckName(check));
}

void WriteChecksPage(const SiteFacts& facts, const std::vector<SiteFinding>& findings,
                     const HtmlCharset& charset, const std::string& folder) {
  std::string out;
  PageFile file(folder, kChecksPage);
  StartPage(out, kChecksPage, "Checks", charset);
  out += "<h1>Checks</h1>\n";
  for (int c = 0; c < kCheckCount; ++c) {
    const Check check = Check(c);
    out += "<h2 id=\"" + CheckId(check) + "\">" + kCheckTitles[c] + " <span class=\"dim\">[" +
           CheckId(check) + "]</span></h2>\n<ul>\n";
    size_t count = 0;
    for (const SiteFinding& f : findings) {
      if (f.finding.check != check) continue;
      ++count;
      // Index 0 only stands in when the finding has no file; `place` is then not shown, and the
      // finding's own path is written without a link.
      const std::string place =
          facts.PathOf(f.file < 0 ? 0 : f.file) + ":" + std::to_string(f.finding.line);
      out += "<li>";
      if (f.file >= 0)
        AppendLink(out, Href(kChecksPage, facts.pages[size_t(f.file)], LineId(f.finding.line)),
                   place, charset);
      else
        AppendHtmlText(out, f.finding.path, charset);
      out += ": ";
      AppendHtmlText(out, f.finding.text, charset);
      out += "</li>\n";
      // Written out as it fills, so a long list does not pile up in memory.
      file.WriteIfFull(out);
    }
    if (count == 0) out += "<li class=\"dim\">none</li>\n";
    out += "</ul>\n";
  }
  EndPage(out, kChecksPage);
  file.Write(out);
  file.Close();
}

}  // namespace site
