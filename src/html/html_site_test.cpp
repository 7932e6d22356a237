// The HTML output on whole runs: its cross reference and index held against the dos report of
// the same run, every address resolving inside the folder, program bytes escaped, and the rules
// for replacing a folder.
#include "html/html_site.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "platform/memory_arena.h"
#include "run/batch_run.h"
#include "run/command_line.h"
#include "state/run_state.h"
#include "support/app_fixture.h"
#include "support/dos_report.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = 0;
  std::string error;
};

Outcome RunArgs(std::vector<std::string> args, size_t arenaBytes = 64 * 1024) {
  CommandLine cl = ParseCommandLine(args);
  EXPECT_EQ(cl.action, CommandLine::Action::batch) << cl.error;
  auto rs = NewRunState();
  ArenaConfigure(rs->machine.memory, arenaBytes);
  testing::internal::CaptureStderr();
  Outcome o;
  o.status = RunBatch(*rs, cl.settings);
  o.error = testing::internal::GetCapturedStderr();
  return o;
}

// The pages of a folder by file name.
std::map<std::string, std::string> ReadPages(const std::string& folder) {
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::directory_iterator(folder))
    pages[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return pages;
}

std::vector<std::string> Matches(const std::string& text, const std::regex& re, int group = 1) {
  std::vector<std::string> found;
  for (std::sregex_iterator m(text.begin(), text.end(), re), end; m != end; ++m)
    found.push_back((*m)[group]);
  return found;
}

// The cross reference of the pages: each entry's name (from its id) and the line of each
// link, negative where the link shows "*".
std::vector<std::pair<std::string, std::vector<int32_t>>> XrefOfPages(
    const std::map<std::string, std::string>& pages) {
  static const std::regex entry(R"re(<div class="x" id="v-([^"]*)">(.*?)</div>)re");
  static const std::regex ref(R"re(href="[^"#]+#L(\d+)">(\d+)(\*?)</a>)re");
  static const std::regex letters(R"re(<p class="letters">(.*?)</p>)re");
  static const std::regex href(R"re(href="([^"]+)")re");
  std::vector<std::string> order{"xref.html"};
  if (!pages.count("xref.html")) {
    std::smatch m;
    const std::string& first = pages.at("index.html");
    std::string name = Matches(first, std::regex(R"re(href="(xref[^"]*)")re")).at(0);
    const std::string& page = pages.at(name);
    EXPECT_TRUE(std::regex_search(page, m, letters));
    order = Matches(m[1], href);
  }
  std::vector<std::pair<std::string, std::vector<int32_t>>> xref;
  for (const std::string& name : order) {
    const std::string& page = pages.at(name);
    for (std::sregex_iterator e(page.begin(), page.end(), entry), end; e != end; ++e) {
      xref.push_back({(*e)[1], {}});
      std::string body = (*e)[2];
      for (std::sregex_iterator r(body.begin(), body.end(), ref); r != end; ++r) {
        EXPECT_EQ((*r)[1], (*r)[2]) << "the link leads to the line it shows";
        int32_t line = int32_t(std::stol((*r)[1]));
        xref.back().second.push_back((*r)[3].length() ? -line : line);
      }
    }
  }
  return xref;
}

// Begin and end of the rows of the numeric index of procedures and functions.
std::vector<std::pair<long, long>> NumericIndexOfPages(
    const std::map<std::string, std::string>& pages) {
  std::vector<std::pair<long, long>> rows;
  if (!pages.count("indexes.html")) return rows;
  const std::string& page = pages.at("indexes.html");
  size_t from = page.find("Numeric sort of functions and procedures");
  if (from == std::string::npos) return rows;
  std::string table = page.substr(from, page.find("</table>", from) - from);
  static const std::regex row(
      R"re(<tr><td class="n"><a[^>]*>(\d+)</a></td><td class="n">(?:<a[^>]*>(\d+)</a>)?</td>)re");
  for (std::sregex_iterator m(table.begin(), table.end(), row), end; m != end; ++m)
    rows.push_back({std::stol((*m)[1]), (*m)[2].length() ? std::stol((*m)[2]) : 0});
  return rows;
}

// Every address inside the folder leads to a page of it and, with a fragment, to an element
// with that id; nothing is fetched from elsewhere.
void ExpectEveryHrefResolves(const std::map<std::string, std::string>& pages) {
  static const std::regex href(R"re(href="([^"]*)")re");
  static const std::regex id(R"re( id="([^"]*)")re");
  std::map<std::string, std::set<std::string>> ids;
  for (const auto& [name, text] : pages)
    for (const std::string& i : Matches(text, id)) ids[name].insert(i);
  size_t checked = 0;
  for (const auto& [name, text] : pages) {
    if (name.size() < 5 || name.substr(name.size() - 5) != ".html") continue;
    EXPECT_EQ(text.find("http"), std::string::npos) << name;
    EXPECT_EQ(text.find("src="), std::string::npos) << name;
    for (const std::string& h : Matches(text, href)) {
      size_t hash = h.find('#');
      std::string file = h.substr(0, hash);
      if (file.empty()) file = name;
      ASSERT_TRUE(pages.count(file)) << name << " links to " << h;
      if (hash != std::string::npos) {
        EXPECT_TRUE(ids[file].count(h.substr(hash + 1))) << name << " links to " << h;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 3u);
}

// The HTML output and the dos output of the same run agree.
void ExpectPagesMatchDosReport(const std::vector<std::string>& options, size_t arenaBytes) {
  std::vector<std::string> html = options, dos = options;
  html.insert(html.end(), {"--format=html", "--reading=dos", "-o", "SITE", "--force"});
  dos.insert(dos.end(), {"--no-pages", "--printer=none", "-o", "DOS.TXT", "--force"});
  Outcome h = RunArgs(html, arenaBytes);
  ASSERT_EQ(h.status, 0) << h.error;
  ASSERT_EQ(RunArgs(dos, arenaBytes).status, 0);
  auto pages = ReadPages("SITE");
  DosReport report = ReadDosReport(ReadFileBytes("DOS.TXT"));
  auto xref = XrefOfPages(pages);
  EXPECT_FALSE(report.xref.empty());
  EXPECT_EQ(xref, report.xref);
  EXPECT_EQ(NumericIndexOfPages(pages), report.numericIndex);
  ExpectEveryHrefResolves(pages);
}

// The rows of a list of the dos call pages, from the line after its heading to the next blank
// line, and the rows of the same list in a page, each with its blanks and cells collapsed to
// one blank, so that the two can be held against each other.
std::string Collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> DosListRows(const std::string& bytes, const std::string& title) {
  std::vector<std::string> rows;
  size_t at = bytes.find("\r\n        " + title + "\r\n");
  if (at == std::string::npos) return rows;
  size_t line = bytes.find("\r\n\r\n", at + 2) + 4;  // after the column heading's line
  for (size_t end; (end = bytes.find("\r\n", line)) != line; line = end + 2)
    rows.push_back(Collapsed(bytes.substr(line, end - line)));
  return rows;
}

std::vector<std::string> PageListRows(const std::string& page, const std::string& title) {
  static const std::regex row(R"re(<tr[^>]*>(.*?)</tr>)re");
  static const std::regex tag(R"re(<[^>]*>)re");
  static const std::regex cell(R"re(</td><td)re");
  size_t from = page.find(">" + title + "</h2>");
  if (from == std::string::npos) return {};
  std::string table = page.substr(from, page.find("</table>", from) - from);
  std::vector<std::string> rows;
  for (const std::string& r : Matches(table, row)) {
    if (r.starts_with("<th>")) continue;
    rows.push_back(Collapsed(std::regex_replace(std::regex_replace(r, cell, " <"), tag, "")));
  }
  return rows;
}

void CopyExamples() {
  const char* examples = std::getenv("QUILLON_EXAMPLES");
  ASSERT_NE(examples, nullptr);
  for (const auto& entry : fs::directory_iterator(examples))
    fs::copy_file(entry.path(), entry.path().filename());
}

}  // namespace

TEST(HtmlSite, TheExamplesAgreeWithTheDosReport) {
  TempDir dir;
  CopyExamples();
  ExpectPagesMatchDosReport({"main"}, 64 * 1024);
  ExpectPagesMatchDosReport({"main", "--no-expand", "--index=numeric"}, 64 * 1024);
}

TEST(HtmlSite, CalledFilesProceduresAndSpillsAgreeWithTheDosReport) {
  TempDir dir;
  WriteCallingApplication();
  ExpectPagesMatchDosReport({"main", "--underline", "--highlight"}, 64 * 1024);
  std::string program;
  for (int i = 0; i < 300; ++i) {
    std::string n = std::to_string(i);
    program += "IF cnt" + std::to_string(i % 37) + " > " + n + "\r\n";
    program += "   total_" + std::to_string(i % 53) + " = price" + n + "\r\nENDIF\r\n";
    if (i % 40 == 0) program += "PROCEDURE Step" + n + "\r\nDO sub\r\n";
  }
  WriteFileBytes("BIG.PRG", program);
  ExpectPagesMatchDosReport({"big"}, 2048);  // the variables and procedures spill
}

TEST(HtmlSite, TheCallPagesListWhatTheDosCallPagesList) {
  TempDir dir;
  for (const char* file : {"MAIN.PRG", "SETUP.PRG", "LIBRARY.PRG"})
    fs::copy_file(std::string(QUILLON_FIXTURES) + "/ledger/" + file, file);
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"}).status, 0);
  ASSERT_EQ(
      RunArgs({"main", "--call-tree", "--checks", "--no-pages", "--printer=none", "-o", "DOS.TXT"})
          .status,
      0);
  auto pages = ReadPages("SITE");
  const std::string dos = ReadFileBytes("DOS.TXT");
  const std::pair<const char*, const char*> lists[] = {
      {"calls.html", "Call Tree"},
      {"calls.html", "Called By"},
      {"checks.html", "Calls Whose Target Is Missing"},
      {"checks.html", "Procedures And Functions Never Called"},
      {"checks.html", "Names Defined More Than Once"},
      {"checks.html", "Names Used Only Once"}};
  for (const auto& [page, title] : lists) {
    std::vector<std::string> rows = DosListRows(dos, title);
    EXPECT_FALSE(rows.empty()) << title;
    EXPECT_EQ(PageListRows(pages.at(page), title), rows) << title;
  }
  ExpectEveryHrefResolves(pages);

  // The links of the fixture's tree, worked out from its text: Post is expanded under SETUP
  // (the tree's third row), so MAIN's own DO post points back to that row; Balance's recursive
  // call and the tree's other rows lead to the definitions the index leads to; the missing
  // ARCHIVE leads to its check, the misspelt AMONUT to its cross-reference entry.
  const std::string& calls = pages.at("calls.html");
  const std::string& checks = pages.at("checks.html");
  const std::string& index = pages.at("index.html");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(index, m, std::regex(R"re(<a href="([^"]+)">Post</a>)re")));
  const std::string post = m[1];
  EXPECT_NE(calls.find("<a href=\"" + post +
                       "\">Post</a> <span class=\"mk\">(see line "
                       "<a href=\"calls.html#t-2\">54</a>)</span>"),
            std::string::npos);
  EXPECT_NE(calls.find("<tr id=\"t-2\"><td class=\"n\"><a href=\"f2.html#L54\">54</a>"),
            std::string::npos);
  ASSERT_TRUE(std::regex_search(index, m, std::regex(R"re(<a href="([^"]+)">Balance</a>)re")));
  EXPECT_NE(calls.find("<a href=\"" + std::string(m[1]) +
                       "\">Balance</a> <span class=\"mk\">(recursive)</span>"),
            std::string::npos);
  EXPECT_NE(calls.find("<a href=\"checks.html#m-ARCHIVE\">ARCHIVE</a>"), std::string::npos);
  EXPECT_NE(checks.find("<tr id=\"m-ARCHIVE\""), std::string::npos);
  EXPECT_NE(checks.find("<a href=\"xref.html#v-AMONUT\">AMONUT</a>"), std::string::npos);
  EXPECT_NE(index.find("href=\"calls.html\""), std::string::npos);
  EXPECT_NE(index.find("href=\"checks.html\""), std::string::npos);
}

TEST(HtmlSite, WithoutAListingOrACrossReferenceEveryLinkStillResolves) {
  TempDir dir;
  WriteCallingApplication();
  for (const char* option : {"--no-listing", "--no-xref"}) {
    ASSERT_EQ(RunArgs({"main", option, "--format=html", "--reading=dos", "-o", "SITE", "--force"}).status, 0);
    auto pages = ReadPages("SITE");
    ExpectEveryHrefResolves(pages);
    EXPECT_EQ(pages.count("f0.html"), std::string(option) == "--no-listing" ? 0u : 1u);
    EXPECT_EQ(pages.count("xref.html"), std::string(option) == "--no-xref" ? 0u : 1u);
  }
}

TEST(HtmlSite, LinksLeadToDefinitionsAndCalledFiles) {
  TempDir dir;
  WriteCallingApplication();
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos"}).status, 0);
  auto pages = ReadPages("Main.html");
  ASSERT_TRUE(pages.count("index.html"));
  const std::string& main = pages.at("f0.html");
  const std::string& utils = pages.at("f2.html");
  // DO sub leads to SUB.PRG's first listed line, DO proc1 and twice( to their definitions.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(main, m, std::regex(R"re(<a class="k" href="([^"]+)">Sub</a>)re")));
  EXPECT_EQ(m[1], "f1.html#L8");
  ASSERT_TRUE(
      std::regex_search(main, m, std::regex(R"re(<a class="k" href="([^"]+)">Proc1</a>)re")));
  std::string procLine = m[1];
  EXPECT_NE(utils.find("id=\"" + procLine.substr(procLine.find('#') + 1) + "\"><span class=\"g\">"),
            std::string::npos);
  ASSERT_TRUE(
      std::regex_search(main, m, std::regex(R"re(<a class="k" href="([^"]+)">Twice</a>)re")));
  // The definition lines lead to their entries.
  EXPECT_NE(utils.find("<a class=\"k\" href=\"index.html#d-0\">Proc1</a>"), std::string::npos);
  EXPECT_NE(utils.find("<a class=\"k\" href=\"index.html#d-1\">Twice</a>"), std::string::npos);
  // Each listing line keeps its number's anchor; the names link to their entries.
  EXPECT_NE(main.find("<span class=\"l\" id=\"L2\">"), std::string::npos);
  EXPECT_NE(main.find("<a href=\"xref.html#v-X\">X</a>"), std::string::npos);
  EXPECT_EQ(pages.at(".quillon-html"), "Quillon HTML output\n");
}

// An #include leads to the included file's first listed line, named between quotes or angle
// brackets in any case, its name escaped; a file that is not there links nowhere.
TEST(HtmlSite, IncludedFilesLinkToTheirListings) {
  struct Case {
    const char* dialect;
    const char* directive;
  };
  for (Case c : {Case{"clipper", "#include"}, Case{"foxpro", "#INCLUDE"}}) {
    SCOPED_TRACE(c.dialect);
    TempDir dir;
    const std::string d = c.directive;
    WriteFileBytes("MAIN.PRG", d + " \"defs.ch\"\r\n" + d + " <DEFS.CH>\r\n" + d +
                                   " \"none.ch\"\r\n" + d + " \"a&b.ch\"\r\nx = 1\r\n");
    WriteFileBytes("defs.ch", "#define LIMIT 10\r\n");
    WriteFileBytes("a&b.ch", "#define TWICE 20\r\n");
    ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", std::string("--dialect=") + c.dialect}).status, 0);
    const std::string page = ReadFileBytes("Main.html/f0.html");
    auto lineOf = [&page](int n) {
      size_t from = page.find("id=\"L" + std::to_string(n) + "\"");
      return page.substr(from, page.find("<span class=\"l\"", from) - from);
    };
    // The main program's five lines, the line ending it, then defs.ch from line 7.
    EXPECT_NE(lineOf(1).find("<span class=\"s\">&quot;<a class=\"k\" "
                             "href=\"f1.html#L7\">defs.ch</a>&quot;</span>"),
              std::string::npos)
        << lineOf(1);
    EXPECT_NE(lineOf(2).find("&lt;<a class=\"k\" href=\"f1.html#L7\">DEFS.CH</a>&gt;"),
              std::string::npos)
        << lineOf(2);
    EXPECT_EQ(lineOf(3).find("<a "), std::string::npos) << lineOf(3);
    EXPECT_NE(lineOf(3).find("<span class=\"s\">&quot;none.ch&quot;</span>"), std::string::npos)
        << lineOf(3);
    EXPECT_TRUE(std::regex_search(
        lineOf(4),
        std::regex(R"re(&quot;<a class="k" href="f2\.html#L\d+">a&amp;b\.ch</a>&quot;)re")))
        << lineOf(4);
  }
}

// A listing of several pages, whose pages are made side by side: every line is on the page of
// its number (3000 lines a page), once, in order, with its own text, and a comment or a literal
// that begins a page is styled as one.
TEST(HtmlSite, EachListingLineIsOnThePageOfItsNumber) {
  TempDir dir;
  constexpr int kLines = 12500;  // five pages: 1-3000, 3001-6000, ..., 12001 to the end
  std::string program;
  for (int n = 1; n <= kLines; ++n) {
    if (n == 3001)
      program += "* note 3001\r\n";
    else if (n == 6001)
      program += "? \"it's 6001\"\r\n";
    else
      program += "v = " + std::to_string(n) + "\r\n";
  }
  WriteFileBytes("MAIN.PRG", program);
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"}).status, 0);
  auto pages = ReadPages("SITE");
  const std::vector<std::string> names{"f0.html", "f0-2.html", "f0-3.html", "f0-4.html",
                                       "f0-5.html"};
  static const std::regex anchor(R"re(<span class="l" id="L(\d+)">)re");
  for (size_t p = 0; p < names.size(); ++p) {
    SCOPED_TRACE(names[p]);
    ASSERT_TRUE(pages.count(names[p]));
    const std::string& page = pages.at(names[p]);
    std::vector<std::string> lines = Matches(page, anchor);
    // The listing ends with a line of its own after the program's last.
    const int first = int(p) * 3000 + 1, last = std::min(kLines + 1, first + 2999);
    ASSERT_EQ(lines.size(), size_t(last - first + 1));
    for (int n = first; n <= last; ++n) {
      ASSERT_EQ(lines[size_t(n - first)], std::to_string(n));
      size_t from = page.find("id=\"L" + std::to_string(n) + "\"");
      std::string line = page.substr(from, page.find("<span class=\"l\"", from + 1) - from);
      if (n == 3001)
        EXPECT_NE(line.find("<span class=\"c\">* note 3001"), std::string::npos) << line;
      else if (n == 6001)
        EXPECT_NE(line.find("<span class=\"s\">&quot;it&#39;s 6001&quot;</span>"),
                  std::string::npos)
            << line;
      else if (n == kLines + 1)
        EXPECT_NE(line.find("<span class=\"a\">  End of Main File: Main.Prg"), std::string::npos)
            << line;
      else
        EXPECT_NE(line.find("</a> = " + std::to_string(n) + " "), std::string::npos) << line;
    }
    EXPECT_NE(page.find("</pre>\n</body></html>\n"), std::string::npos);
  }
  EXPECT_EQ(pages.count("f0-6.html"), 0u);
  ExpectEveryHrefResolves(pages);
}

TEST(HtmlSite, AWordLinksToANameOnlyWhereTheCrossReferenceListsIt) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "thank = 1\r\nTEXT\r\n  thank you\r\nENDTEXT\r\n? thank\r\n");
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos"}).status, 0);
  const std::string page = ReadFileBytes("Main.html/f0.html");
  auto lineOf = [&page](int n) {
    size_t from = page.find("id=\"L" + std::to_string(n) + "\"");
    return page.substr(from, page.find("<span class=\"l\"", from) - from);
  };
  EXPECT_NE(lineOf(1).find("<a href=\"xref.html#v-THANK\">"), std::string::npos) << lineOf(1);
  EXPECT_EQ(lineOf(3).find("<a "), std::string::npos) << lineOf(3);  // text, not a reference
  EXPECT_NE(lineOf(5).find("<a href=\"xref.html#v-THANK\">"), std::string::npos) << lineOf(5);
}

// A name's entry and every link to it spell the name alike: bytes an id cannot hold as
// "~" and two hex digits ("&" is 26, "!" 21), the rest as they are. Names used once are
// linked from the checks page, and the others from the lines that use them.
TEST(HtmlSite, NameLinksAndEntriesSpellTheNameAlike) {
  struct Case {
    const char* line;   // the program's first line; the name is used on it once
    const char* shown;  // the name as the report prints it, as HTML text
    const char* id;     // its entry's id, worked out by hand
  } cases[] = {
      {"&cmd", "&amp;CMD", "v-~26CMD"},
      {"y = !flag", "!FLAG", "v-~21FLAG"},
      {"cust_no = 1", "CUST_NO", "v-CUST_NO"},
      {"? \"a\" + total9", "TOTAL9", "v-TOTAL9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    WriteFileBytes("MAIN.PRG", std::string(c.line) + "\r\n");
    ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"}).status, 0);
    auto pages = ReadPages("SITE");
    EXPECT_NE(pages.at("xref.html").find(std::string("id=\"") + c.id + "\""), std::string::npos);
    EXPECT_NE(pages.at("checks.html")
                  .find(std::string("<a href=\"xref.html#") + c.id + "\">" + c.shown + "</a>"),
              std::string::npos)
        << pages.at("checks.html");
    ExpectEveryHrefResolves(pages);
  }
}

// Names whose initial is no letter are filed under "_" whether they sort before "A" ("&CMD")
// or after "Z" (a name met after a PROCEDURE line's "_", which is kept with byte 254 before it):
// a split cross reference gives the second run of them its own page, "xref-_2.html", so the
// first one's entries, linked from the checks page, are still there.
TEST(HtmlSite, NamesWithNoLetterFirstKeepTheirEntriesOnASplitCrossReference) {
  TempDir dir;
  std::string program = "x = &cmd\r\n? x\r\nPROCEDURE _init\r\n";
  for (int i = 1000; i < 3001; ++i) program += "v" + std::to_string(i) + " = 1\r\n";
  WriteFileBytes("MAIN.PRG", program);
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"}, 16 << 20).status, 0);
  auto pages = ReadPages("SITE");
  ASSERT_TRUE(pages.count("xref-_.html") && pages.count("xref-_2.html"));
  EXPECT_NE(pages.at("xref-_.html").find("id=\"v-~26CMD\""), std::string::npos);
  EXPECT_NE(pages.at("xref-_2.html").find("id=\"v-~FEINIT\""), std::string::npos);
  EXPECT_NE(pages.at("checks.html").find("<a href=\"xref-_.html#v-~26CMD\">&amp;CMD</a>"),
            std::string::npos);
  ExpectEveryHrefResolves(pages);
}

// Clipper's // and /* ... */ are comments: styled as such, and a quote in one opens no
// literal that would swallow the lines after it.
TEST(HtmlSite, ClipperCommentsAreStyledAsComments) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "PROCEDURE Main()\r\nLOCAL a := 1 // it's a\r\n/* don't\r\n"
                 "b := 2 */ a := a / 2\r\n? a\r\nRETURN\r\n");
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "--dialect=clipper"}).status, 0);
  const std::string page = ReadFileBytes("Main.html/f0.html");
  auto lineOf = [&page](int n) {
    size_t from = page.find("id=\"L" + std::to_string(n) + "\"");
    return page.substr(from, page.find("<span class=\"l\"", from) - from);
  };
  EXPECT_NE(lineOf(2).find("<span class=\"c\">// it&#39;s a"), std::string::npos) << lineOf(2);
  EXPECT_NE(lineOf(3).find("<span class=\"c\">/* don&#39;t"), std::string::npos) << lineOf(3);
  EXPECT_NE(lineOf(4).find("*/</span> <a href=\"xref.html#v-A\">"), std::string::npos) << lineOf(4);
  EXPECT_NE(lineOf(5).find("<a href=\"xref.html#v-A\">"), std::string::npos) << lineOf(5);
  EXPECT_EQ(lineOf(5).find("class=\"s\""), std::string::npos) << lineOf(5);
}

TEST(HtmlSite, NoByteOfAProgramBecomesMarkup) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG",
                 "* <script>alert(1)</script> & caf\x82\r\n"
                 "x = \"<b>&amp;'\" + '\"</span>' && <i>\xB3\xFF\r\n"
                 "@ 1, 1 SAY \"\x80\x9A\xE1\"\r\n");
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos"}).status, 0);
  const std::string page = ReadFileBytes("Main.html/f0.html");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>&"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_EQ(page.find("\"</span>'"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; caf\xC3\xA9"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"s\">&quot;&lt;b&gt;&amp;amp;&#39;&quot;</span>"),
            std::string::npos);
  EXPECT_NE(page.find("<span class=\"c\">&amp;&amp; &lt;i&gt;\xE2\x94\x82\xC2\xA0"),
            std::string::npos);
  EXPECT_NE(page.find("&quot;\xC3\x87\xC3\x9C\xC3\x9F&quot;"), std::string::npos);
  // The program's code page is the one --encoding names.
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "--encoding=iso-8859-1", "-o", "LATIN"}).status, 0);
  EXPECT_NE(ReadFileBytes("LATIN/f0.html").find("caf\xC2\x82"), std::string::npos);
  // Every tag the page opens in a listing line is closed in it.
  for (const char* tag : {"span", "a", "b", "u"}) {
    std::string open = std::string("<") + tag, close = std::string("</") + tag + ">";
    size_t opened = 0, closed = 0;
    for (size_t p = page.find(open); p != std::string::npos; p = page.find(open, p + 1))
      if (page[p + open.size()] == ' ' || page[p + open.size()] == '>') ++opened;
    for (size_t p = page.find(close); p != std::string::npos; p = page.find(close, p + 1)) ++closed;
    EXPECT_EQ(opened, closed) << tag;
  }
}

TEST(HtmlSite, AFolderIsReplacedOnlyWhenItHoldsAnEarlierOutput) {
  TempDir dir;
  WriteCallingApplication();
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"}).status, 0);
  EXPECT_TRUE(PathExists("SITE/index.html"));
  WriteFileBytes("SITE/extra.html", "x");
  Outcome again = RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE"});
  EXPECT_EQ(again.status, 2);
  EXPECT_NE(again.error.find("--force"), std::string::npos);
  ASSERT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "SITE", "--force"}).status, 0);
  EXPECT_FALSE(PathExists("SITE/extra.html"));  // the earlier output was replaced whole
  EXPECT_TRUE(PathExists("SITE/index.html"));

  fs::create_directory("MINE");
  WriteFileBytes("MINE/notes.txt", "keep");
  Outcome mine = RunArgs({"main", "--format=html", "--reading=dos", "-o", "MINE", "--force"});
  EXPECT_EQ(mine.status, 2);
  EXPECT_NE(mine.error.find("does not hold"), std::string::npos);
  EXPECT_EQ(ReadFileBytes("MINE/notes.txt"), "keep");
  EXPECT_FALSE(PathExists("MINE/index.html"));

  WriteFileBytes("PLAIN", "a file");
  EXPECT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "PLAIN", "--force"}).status, 2);
  EXPECT_EQ(ReadFileBytes("PLAIN"), "a file");
  EXPECT_EQ(RunArgs({"main", "--format=html", "--reading=dos", "-o", "-"}).status, 2);
  // Nothing of the runs is left beside the outputs.
  for (const auto& entry : fs::directory_iterator("."))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos);
}
