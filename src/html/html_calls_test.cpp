// The call pages laid out on many pages: the rows are those of one page, in the same order,
// each list going on under its title with " (cont.)", and the links between the tree's rows and
// to the checks lead to the part that holds their row.
#include "html/html_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "html/html_text.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

std::vector<std::string> Found(const std::string& text, const std::regex& re) {
  std::vector<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
    found.push_back((*m)[1]);
  return found;
}

// The rows of the pages in order, without the column headings.
std::vector<std::string> Rows(const std::vector<std::string>& pages) {
  static const std::regex row(R"re((<tr[ >].*?</tr>))re");
  std::vector<std::string> rows;
  for (const std::string& page : pages)
    for (const std::string& r : Found(page, row))
      if (r.find("<th>") == std::string::npos) rows.push_back(r);
  return rows;
}

struct Pages {
  std::vector<std::string> calls, checks;
};

Pages LayOut(const RunMap& map, const CallReport& report, const HtmlCallAddresses& at,
             size_t rowsPerPage) {
  Pages pages;
  LayOutHtmlCallPages(map, report, at, Cp437Charset(), rowsPerPage,
                      [&pages](const char* first, size_t part, bool more, HtmlOut& body) {
                        auto& list =
                            first == std::string_view(kHtmlCallsPage) ? pages.calls : pages.checks;
                        EXPECT_EQ(part, list.size());
                        list.push_back(body.str() + (more ? "" : "<!-- last -->"));
                        body.clear();
                      });
  return pages;
}

}  // namespace

TEST(HtmlCalls, ListsGoOnOverPagesAndLinksFindTheirPart) {
  TempDir dir;
  for (const char* file : {"MAIN.PRG", "SETUP.PRG", "LIBRARY.PRG"})
    std::filesystem::copy_file(std::string(QUILLON_FIXTURES) + "/ledger/" + file, file);
  auto rs = NewRunState();
  CommandLine cl = ParseCommandLine({"main", "--format=html", "-o", "SITE"});
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunBatch(*rs, cl.settings), 0);
  testing::internal::GetCapturedStderr();
  const RunMap& map = rs->map;
  const CallReport report = AnalyseCalls(map);
  HtmlCallAddresses at;
  at.line = [](HtmlOut& out, long line) { out += "f.html#L" + std::to_string(line); };
  at.definition.assign(map.definitions.size(), "f.html#L1");
  at.file.assign(map.files.size(), "f.html#L1");
  at.name.assign(map.names.size(), "x.html");

  const Pages whole = LayOut(map, report, at, 1000);
  const Pages split = LayOut(map, report, at, 3);
  ASSERT_EQ(whole.calls.size(), 1u);
  ASSERT_EQ(whole.checks.size(), 1u);
  // The ledger's tree has 11 rows and its "Called By" 14: 25 rows, 9 pages of 3.
  EXPECT_EQ(split.calls.size(), 9u);
  for (size_t i = 0; i < split.calls.size(); ++i)  // only the last page says no more follow
    EXPECT_EQ(split.calls[i].ends_with("<!-- last -->"), i + 1 == split.calls.size()) << i;
  EXPECT_EQ(Rows(split.calls), Rows(whole.calls));
  EXPECT_EQ(Rows(split.checks), Rows(whole.checks));
  EXPECT_NE(split.calls[1].find("<h2>Call Tree (cont.)</h2>"), std::string::npos);
  EXPECT_NE(split.calls[4].find("<h2>Called By (cont.)</h2>"), std::string::npos);
  EXPECT_EQ(HtmlPartName(kHtmlCallsPage, 0), "calls.html");
  EXPECT_EQ(HtmlPartName(kHtmlCallsPage, 2), "calls-3.html");

  // Every link into the report's own pages finds its row there.
  auto holds = [&split](const std::string& href) {
    size_t hash = href.find('#');
    std::string page = href.substr(0, hash), id = " id=\"" + href.substr(hash + 1) + "\"";
    for (size_t i = 0; i < split.calls.size(); ++i)
      if (HtmlPartName(kHtmlCallsPage, i) == page)
        return split.calls[i].find(id) != std::string::npos;
    for (size_t i = 0; i < split.checks.size(); ++i)
      if (HtmlPartName(kHtmlChecksPage, i) == page)
        return split.checks[i].find(id) != std::string::npos;
    return false;
  };
  static const std::regex own(R"re(href="((?:calls|checks)[^"]*)")re");
  size_t links = 0;
  for (const std::string& page : split.calls)
    for (const std::string& href : Found(page, own)) {
      EXPECT_TRUE(holds(href)) << href;
      ++links;
    }
  EXPECT_EQ(links, 3u);  // the tree's "(see line 54)" and its two calls of ARCHIVE
}
