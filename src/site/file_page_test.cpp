#include "site/file_page.h"

#include <gtest/gtest.h>

#include "site/site_facts.h"
#include "support/test_support.h"

namespace {

// X.PRG: a lone CR, a tab, CR LF and LF line ends, a Ctrl-Z before bytes that
// are no line.
constexpr char kProgram[] =
    "* note\r"
    "\tDO Sub WITH \"a<b\"\r\n"
    "PROCEDURE Sub\r\n"
    "x = 1 && done\n"
    "\x1a"
    "after the end\n";

// The record of X.PRG as the language reading fills it: DO Sub on line 2
// (column 5, after the tab, DO and a blank), PROCEDURE Sub on line 3, X used on
// line 4.
RunMap XRecord() {
  RunMap map;
  map.places = true;
  MapFile file;
  file.name = file.path = "X.PRG";
  file.sourceLines = 4;
  file.reachedBy = {0};
  map.files.push_back(file);
  MapDefinition sub;
  sub.name = "SUB";
  sub.written = "Sub";
  sub.sourceLine = 3;
  sub.column = 11;
  sub.length = 3;
  map.definitions.push_back(sub);
  MapCall call;
  call.target = "SUB";
  call.written = "Sub";
  call.sourceLine = 2;
  call.column = 5;
  call.length = 3;
  map.calls.push_back(call);
  map.names.push_back(MapName{"X", 0, 1});
  map.refs.push_back(4);
  map.refPlaces.push_back(MapPlace{0, 4, 1, 1});
  return map;
}

std::string XPage() {
  const RunMap map = XRecord();
  const site::SiteFacts facts(map);
  const lang::ProgramFacts program = lang::ReadProgram(kProgram, lang::Lang::dbase);
  TempDir dir;
  std::string out;
  {
    site::PageFile page(dir.path(), "X.PRG.html");
    site::WriteFilePage(facts, 0, kProgram, program, Cp437Charset(), out, page);
    page.Close();
  }
  return ReadFileBytes(dir.path() + "/X.PRG.html");
}

TEST(FilePage, EachLineStandsUnderItsOwnNumberStyledFromTheReadersSpans) {
  const std::string page = XPage();
  const char* lines[] = {
      "<span class=\"l\" id=\"L1\"><a class=\"g\" href=\"#L1\">1</a><i "
      "class=\"c\">* "
      "note</i></span>",
      "<span class=\"l\" id=\"L2\"><a class=\"g\" href=\"#L2\">2</a>        "
      "<b>DO</b> <a "
      "class=\"k\" href=\"#L3\">Sub</a> <b>WITH</b> <span "
      "class=\"s\">&quot;a&lt;b&quot;</span></span>",
      "<span class=\"l\" id=\"L3\"><a class=\"g\" "
      "href=\"#L3\">3</a><b>PROCEDURE</b> <a "
      "class=\"d\" href=\"routines.html#r0\">Sub</a></span>",
      "<span class=\"l\" id=\"L4\"><a class=\"g\" href=\"#L4\">4</a><a "
      "href=\"names-X.html#n-X\">x</a> = <span class=\"u\">1</span> <i "
      "class=\"c\">&amp;&amp; "
      "done</i></span>",
  };
  for (const char* line : lines) EXPECT_NE(page.find(line), std::string::npos) << line;
  EXPECT_EQ(page.find("id=\"L5\""), std::string::npos) << "a Ctrl-Z ends the file";
  EXPECT_EQ(page.find("after the end"), std::string::npos);
}

TEST(FilePage, TheFilesRoutinesStandAtItsTopWithTheirCallers) {
  const std::string page = XPage();
  const size_t table = page.find("<h2>Procedures and functions</h2>");
  ASSERT_NE(table, std::string::npos);
  EXPECT_LT(table, page.find("<pre"));
  EXPECT_NE(page.find("<tr><td><a "
                      "href=\"#L3\">Sub</a></td><td>procedure</td><td>called from "
                      "<a href=\"#L2\">X.PRG:2</a></td></tr>"),
            std::string::npos);
}

TEST(FilePage, LinesAreCountedAsTheReaderCountsThem) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\rb\r\nc\n", {"a", "b", "c"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\x1a"
       "b\n",
       {"a"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    site::ForEachLine(c.text, [&got](std::string_view line) { got.emplace_back(line); });
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

}  // namespace
