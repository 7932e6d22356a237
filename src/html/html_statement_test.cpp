// The styling of a row's statement: keywords as the record's spans mark them (never inside a
// literal or a comment), comments and literals as the scanner takes them, a literal that goes
// on to the next row, and the bars drawn.
#include "html/html_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/html_site_plan.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

using K = ListingSpanKind;

ListingSpan Keyword(uint16_t begin, uint16_t length, bool bold = true, bool underline = false) {
  return ListingSpan{begin, length, K::keyword, bold, underline};
}

// The rows written one after the other by one writer, as the rows of one file; `marked`: their
// spans mark every comment and literal too.
std::string Styled(const std::vector<std::pair<std::string, std::vector<ListingSpan>>>& rows,
                   bool marked = false) {
  auto rs = NewRunState();
  html::Site site(*rs, ".", Cp437Charset());
  site.wordsAsTheyAre = html::WordsAsTheyAre(site.charset);
  HtmlOut out;
  html::StatementWriter writer(site, out);
  writer.StartFile();
  std::vector<html::WordLink> links;
  std::string text;
  for (const auto& [row, spans] : rows) {
    std::string block = row + std::string(32, '\0');  // room to read past the row's end
    writer.SetLineNames(nullptr, nullptr, nullptr);
    if (marked)
      writer.WriteMarked(std::string_view(block.data(), row.size()), links, spans);
    else
      writer.Write(std::string_view(block.data(), row.size()), links, spans);
    text += out.str() + "|";
    out.clear();
  }
  return text;
}

}  // namespace

TEST(HtmlStatement, KeywordsComeFromTheSpansAndNeverFromLiteralsOrComments) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<ListingSpan>>> rows;
    std::string html;
  } cases[] = {
      {"a bold keyword", {{"  IF x > 1 ", {Keyword(2, 2)}}}, "  <b>IF</b> x &gt; 1 |"},
      {"bold and underlined", {{"IF x", {Keyword(0, 2, true, true)}}}, "<b><u>IF</u></b> x|"},
      {"underlined only", {{"DO x", {Keyword(0, 2, false, true)}}}, "<u>DO</u> x|"},
      {"a keyword that is no word", {{"? x", {Keyword(0, 1)}}}, "<b>?</b> x|"},
      {"two keywords",
       {{"DO WHILE .T.", {Keyword(0, 2), Keyword(3, 5)}}},
       "<b>DO</b> <b>WHILE</b> .T.|"},
      {"a span inside a literal marks nothing",
       {{"? \"IF\" + x", {Keyword(3, 2), Keyword(7, 1)}}},
       "? <span class=\"s\">&quot;IF&quot;</span> <b>+</b> x|"},
      {"a comment line keeps its words plain",
       {{"* IF it's so", {Keyword(2, 2)}}},
       "<span class=\"c\">* IF it&#39;s so</span>|"},
      {"a comment after the statement",
       {{"x = 1 && it's", {}}},
       "x = 1 <span class=\"c\">&amp;&amp; it&#39;s</span>|"},
      {"a literal goes on to the next row",
       {{"? 'a", {}}, {"b' + IF", {Keyword(5, 2)}}},
       "? <span class=\"s\">&#39;a</span>|<span class=\"s\">b&#39;</span> + <b>IF</b>|"},
      {"no span: the words are plain", {{"IF x", {}}}, "IF x|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Styled(c.rows), c.html) << c.what;
}

// A reader that marks comments and literals itself: the marks are taken as they are, and the
// text between them is code, whatever quotes or comment marks it holds.
TEST(HtmlStatement, MarkedRowsAreStyledFromTheirMarksAlone) {
  auto span = [](uint16_t begin, uint16_t length, K kind, bool bold = false) {
    return ListingSpan{begin, length, kind, bold, false};
  };
  struct Case {
    const char* what;
    std::string row;
    std::vector<ListingSpan> spans;
    std::string html;
  } cases[] = {
      {"a literal and a comment",
       "? 'a' && note",
       {span(0, 1, K::keyword, true), span(2, 3, K::literal), span(6, 7, K::comment)},
       "<b>?</b> <span class=\"s\">&#39;a&#39;</span> <span class=\"c\">&amp;&amp; note</span>|"},
      {"a remark the reader calls a comment",
       "ENDIF x > 1",
       {span(0, 5, K::keyword), span(6, 5, K::comment)},
       "ENDIF <span class=\"c\">x &gt; 1</span>|"},
      {"a quote the reader left in code opens nothing",
       "x = 'a",
       {span(0, 1, K::name)},
       "x = &#39;a|"},
      {"a keyword that is no word is escaped",
       "a & b",
       {span(2, 1, K::keyword, true)},
       "a <b>&amp;</b> b|"},
  };
  for (const Case& c : cases) EXPECT_EQ(Styled({{c.row, c.spans}}, true), c.html) << c.what;
}

TEST(HtmlStatement, BarsAreDrawnAsBoxLines) {
  HtmlOut out;
  html::WriteBars(out, "   |    |", '|');
  EXPECT_EQ(out.str(), "<span class=\"r\">   \u2502    \u2502</span>");
  out.clear();
  html::WriteBars(out, "", '|');
  EXPECT_EQ(out.str(), "");
}
