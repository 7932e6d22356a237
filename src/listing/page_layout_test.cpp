// Pages and headings: the wide and narrow headings, page breaks with form feeds, suppressed
// paging, page length 0, and the "End of Procedure " separator.
#include "listing/page_layout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "listing/listing_line.h"
#include "state/run_state.h"
#include "support/listing_fixture.h"

namespace {

// Its 22 characters matter to the expected blanks. The wide heading takes off a fixed 38 whatever
// the stamp's length, so a longer or shorter stamp would shift "Page n" there; the narrow heading
// takes off the stamp's real length.
const std::string kStamp = "12-21-1989 at 14:05:09";

std::string B(int n) {
  return std::string(size_t(n), ' ');
}

// Sets both widths: the headings are laid out by page.width, while listing lines break by
// options.lineWidth.
void ListingTitles(RunState& rs, int width) {
  rs.options.lineWidth = rs.page.width = width;
  rs.names.runStamp = kStamp;
  rs.names.pageTitle = "Listing for :  MAIN.PRG";
  rs.names.pageSubtitle = " Line :   D   Statement";
}

// The subtitle must equal kReportSubtitle, its trailing blank included, because IsReportPage tells
// a report page by that comparison alone.
void ReportTitles(RunState& rs, int width) {
  rs.page.width = width;
  rs.names.runStamp = kStamp;
  rs.names.pageTitle = "Cross Reference for :  MAIN.PRG";
  rs.names.pageSubtitle = "Cross Reference ";
}

// Cuts at "\r\n" and drops the pair. Bytes after the last pair are left out, so a line without its
// ending is not counted; a form feed stays at the front of the line it precedes.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  return lines;
}

// A listing line of the plain statement "x" at depth 0.
std::string ListedX(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "%5d :   0   x \r\n", number);
  return text;
}

// The line number is raised before the write and runs on from call to call, so calls for 59, 1 and
// 70 lines list the numbers 1 to 130.
void ListLines(RunState& rs, int count) {
  for (int i = 0; i < count; ++i) {
    rs.counters.lineNumber += 1;
    rs.source.pendingLine = "x";
    WriteListingLine(rs);
  }
}

struct HeadingCase {
  const char* what;
  int width;
  bool report;
  int pageBefore;  // listingPage before NewPage
  bool include;
  std::string expected;
  int pageLine;
};

// The blanks follow from the width. At 130 the tag gets (130 - 10) / 2 = 60, and "Page 1" gets 130
// - 23 - 38 - 1 = 68 after a title of 23 characters; page 10 has two digits, hence 67. Width 77 is
// the widest that still takes the narrow heading, where the same title gets (77 - 23) / 2 = 27.
TEST(NewPage, WritesTheHeadingExactly) {
  const std::vector<HeadingCase> cases = {
      {"wide first page: 60 blanks before the tag, no form feed", 130, false, 0, false,
       B(60) + "Quillon 4c\r\n" + " " + kStamp + "  -  -  Listing for :  MAIN.PRG" + B(68) +
           "Page 1\r\n" + " Line :   D   Statement\r\n" + "\r\n",
       4},
      {"wide later page in a called file: form feed and blank, include name", 130, false, 1, true,
       "\f " + B(60) + "Quillon 4c\r\n" + " " + kStamp + "  -  -  Listing for :  MAIN.PRG" + B(68) +
           "Page 2\r\n" + " Line :   D   Statement        Include File:  UTILS.PRG\r\n" + "\r\n",
       4},
      {"wide page 10: the page number takes one column more", 130, false, 9, false,
       "\f " + B(60) + "Quillon 4c\r\n" + " " + kStamp + "  -  -  Listing for :  MAIN.PRG" + B(67) +
           "Page 10\r\n" + " Line :   D   Statement\r\n" + "\r\n",
       4},
      {"narrow first page: title centred on its own line", 77, false, 0, false,
       B(33) + "Quillon 4c\r\n" + B(27) + "Listing for :  MAIN.PRG\r\n" + " " + kStamp + B(48) +
           "Page 1\r\n" + " Line :   D   Statement\r\n" + "\r\n",
       5},
      {"narrow page in a called file", 77, false, 3, true,
       "\f " + B(33) + "Quillon 4c\r\n" + B(27) + "Listing for :  MAIN.PRG\r\n" + " " + kStamp +
           B(48) + "Page 4\r\n" + " Line :   D   Statement  Include File:  UTILS.PRG\r\n" + "\r\n",
       5},
      {"wide report page", 125, true, 2, false,
       "\f " + B(57) + "Quillon 4c\r\n" + " " + kStamp + "  -  -  Cross Reference for :  MAIN.PRG" +
           B(55) + "Page 3\r\n" + B(108) + "Cross Reference Page 2\r\n" + "\r\n",
       4},
      {"narrow report page", 72, true, 2, false,
       "\f " + B(31) + "Quillon 4c\r\n" + B(20) + "Cross Reference for :  MAIN.PRG\r\n" + " " +
           kStamp + B(48) + "Page 3\r\n" + B(55) + "Cross Reference Page 2\r\n" + "\r\n",
       5},
  };
  for (const HeadingCase& c : cases) {
    SCOPED_TRACE(c.what);
    ListingFixture f;
    RunState& rs = *f.rs;
    if (c.report)
      ReportTitles(rs, c.width);
    else
      ListingTitles(rs, c.width);
    rs.page.listingPage = c.pageBefore;
    // Set in all cases, as the include name below is, so that the listing cases also show that no
    // cross reference page number appears and that the include name needs inIncludeFile.
    rs.page.xrefPage = 2;
    rs.flags.inIncludeFile = c.include;
    rs.names.includeName = "UTILS.PRG";
    NewPage(rs);
    EXPECT_EQ(rs.page.listingPage, c.pageBefore + 1);
    EXPECT_EQ(rs.page.line, c.pageLine);
    EXPECT_EQ(f.Bytes(), c.expected);
  }
}

TEST(NewPage, HeadingLinesEndWhereTheWidthSays) {
  struct Ends {
    int width;
    bool report;
    // Index into the split output, where 0 is the tag line. Wide headings have the stamp at 1 and
    // the subtitle at 2; narrow ones have the title at 1, the stamp at 2 and the subtitle at 3.
    int line;     // 0-based heading line after the tag line
    int lastCol;  // its last column
  };
  // Wide stamp line: W - 2; narrow stamp line: W; report lines: W + 5.
  for (Ends e : {Ends{130, false, 1, 128}, Ends{77, false, 2, 77}, Ends{125, true, 2, 130},
                 Ends{72, true, 2, 77}, Ends{72, true, 3, 77}}) {
    ListingFixture f;
    if (e.report)
      ReportTitles(*f.rs, e.width);
    else
      ListingTitles(*f.rs, e.width);
    NewPage(*f.rs);
    std::vector<std::string> lines = SplitLines(f.Bytes());
    ASSERT_GT(lines.size(), size_t(e.line));
    EXPECT_EQ(int(lines[size_t(e.line)].size()), e.lastCol) << "width " << e.width;
  }
}

// The fixed part of the title takes 32 characters, which leaves three for the file name. The
// padding is worked out from the cut title: 130 - 35 - 38 - 1 = 56.
TEST(NewPage, LongTitleIsCutAt35) {
  ListingFixture f;
  RunState& rs = *f.rs;
  ListingTitles(rs, 130);
  const std::string title = std::string("Functions and Procedures for :  ") + "INVENTORY.PRG";
  rs.names.pageTitle = TitleText(rs, title);
  EXPECT_EQ(rs.names.pageTitle.view(), "Functions and Procedures for :  INV");
  NewPage(rs);
  std::vector<std::string> lines = SplitLines(f.Bytes());
  EXPECT_EQ(lines[1],
            " " + kStamp + "  -  -  Functions and Procedures for :  INV" + B(56) + "Page 1");
  // The language reading keeps the whole title.
  rs.options.languageReading = true;
  EXPECT_EQ(TitleText(rs, title).view(), title);
}

TEST(NewPage, PagesHoldTheirLinesAndLaterPagesStartWithAFormFeed) {
  struct Fill {
    int width;
    int headingLines;
  };
  for (Fill fill : {Fill{130, 4}, Fill{77, 5}}) {
    SCOPED_TRACE("width " + std::to_string(fill.width));
    ListingFixture f;
    RunState& rs = *f.rs;
    ListingTitles(rs, fill.width);
    NewPage(rs);
    // The page-full test comes after page.line is raised for the line: the first page holds
    // 60 - heading - 1 lines, each later page 60 - heading, starting with the line that
    // found the page full.
    int first = 60 - fill.headingLines - 1;
    int later = 60 - fill.headingLines;
    // One line beyond two full pages, so that a third page is started and holds just that line.
    ListLines(rs, first + later + 1);
    std::string bytes = f.Bytes();

    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = bytes.find('\f', start)) != std::string::npos; start = ff + 1)
      pages.push_back(bytes.substr(start, ff - start));
    // What follows the last form feed is the last page, which the loop does not reach.
    pages.push_back(bytes.substr(start));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(SplitLines(pages[0]).size(), size_t(fill.headingLines + first));
    EXPECT_EQ(SplitLines(pages[1]).size(), size_t(60));
    EXPECT_EQ(SplitLines(pages[2]).size(), size_t(fill.headingLines + 1));
    for (int p = 1; p <= 2; ++p) {
      // The form feed went with the split, so a later page begins with the blank WritePageHeading
      // puts after it.
      EXPECT_EQ(pages[size_t(p)].substr(0, 1), " ");
      EXPECT_NE(pages[size_t(p)].find("Page " + std::to_string(p + 1) + "\r\n"), std::string::npos);
    }
    EXPECT_EQ(pages[0].substr(pages[0].size() - ListedX(first).size()), ListedX(first));
    std::vector<std::string> second = SplitLines(pages[1]);
    EXPECT_EQ(second[size_t(fill.headingLines)] + "\r\n", ListedX(first + 1));
    EXPECT_EQ(second.back() + "\r\n", ListedX(first + later));
    EXPECT_EQ(pages[2].substr(pages[2].size() - ListedX(first + later + 1).size()),
              ListedX(first + later + 1));
  }
}

// The number, depth, bar and indent take 18 of the 30 columns, leaving 12 for text: 40 characters
// make three rows of 12 and one of 4. Starting from 57, the third row brings page.line to 60, so
// the heading falls inside the statement and the last row follows it, still without a line number.
TEST(NewPage, WrappedLineAtThePageFootGoesOnAfterTheHeading) {
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.options.lineWidth = rs.page.width = 30;
  rs.names.runStamp = kStamp;
  rs.names.pageTitle = "T";
  rs.names.pageSubtitle = " Line :   D   Statement";
  rs.page.listingPage = 1;
  rs.page.line = 57;
  rs.block.blockDepth = rs.block.previousDepth = 1;
  rs.counters.lineNumber = 9;
  rs.source.pendingLine = std::string(40, 'X');
  WriteListingLine(rs);
  const std::string twelve(12, 'X');
  EXPECT_EQ(f.Bytes(), "    9 :   1    |  " + twelve + " \r\n" +                           //
                           "         " + " 1    |  " + twelve + " \r\n" +                  //
                           "         " + " 1    |  " + twelve + " \r\n" +                  //
                           "\f " + B(10) + "Quillon 4c\r\n" + B(14) + "T\r\n" + " " +      //
                           kStamp + B(1) + "Page 2\r\n" + " Line :   D   Statement\r\n" +  //
                           "\r\n" + "         " + " 1    |  XXXX\r\n");
  EXPECT_EQ(rs.page.line, 6);  // the heading's 5 and the line that went on after it
}

// The first NewPage raises listingPage to 1 and so gets its heading. WriteHeadingOnce then sets it
// to -1, which NewPage no longer raises, and empties the title so that it matches no bare report
// title; full pages after that write nothing.
TEST(NewPage, SuppressedPagingWritesOneHeadingAndNoFormFeed) {
  ListingFixture f;
  RunState& rs = *f.rs;
  ListingTitles(rs, 130);
  rs.options.suppressPaging = true;
  NewPage(rs);
  EXPECT_EQ(rs.page.listingPage, -1);
  EXPECT_EQ(rs.page.xrefPage, -1);
  EXPECT_TRUE(rs.names.pageTitle.empty());
  EXPECT_EQ(rs.page.line, 0);
  ListLines(rs, 59);
  EXPECT_EQ(rs.page.line, 59);
  ListLines(rs, 1);  // the page would be full: page.line starts again
  EXPECT_EQ(rs.page.line, 0);
  ListLines(rs, 70);
  std::string expected = B(60) + "Quillon 4c\r\n" + " " + kStamp +
                         "  -  -  Listing for :  MAIN.PRG\r\n" + " Line :   D   Statement\r\n" +
                         "\r\n";
  for (int n = 1; n <= 130; ++n) expected += ListedX(n);
  EXPECT_EQ(f.Bytes(), expected);
}

// Without a page number the stamp is centred instead: (77 - 25) / 2 = 26 blanks, then the one
// blank that always precedes the stamp.
TEST(NewPage, SuppressedPagingNarrowHeading) {
  ListingFixture f;
  RunState& rs = *f.rs;
  ListingTitles(rs, 77);
  rs.options.suppressPaging = true;
  NewPage(rs);
  EXPECT_EQ(f.Bytes(), B(33) + "Quillon 4c\r\n" + B(27) + "Listing for :  MAIN.PRG\r\n" + B(26) +
                           " " + kStamp + "\r\n" + " Line :   D   Statement\r\n" + "\r\n");
}

// The title must match a bare one exactly, so a file name after it or the capital F of "Include
// Files" gives no heading. A heading that is written still starts with a form feed, since
// listingPage is -1 and not 1, and it has no subtitle line: WriteSubtitleLine returns early for a
// report with paging suppressed.
TEST(NewPage, SuppressedPagingHeadsAReportOnlyUnderItsBareTitle) {
  struct TitleCase {
    std::string title;
    bool heading;
  };
  const std::vector<TitleCase> cases = {
      {"Cross Reference for :  ", true}, {"Functions and Procedures for :  ", true},
      {"Include files for : ", true},    {"Cross Reference for :  MAIN.PRG", false},
      {"Include Files for : ", false},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    ListingFixture f;
    RunState& rs = *f.rs;
    ReportTitles(rs, 125);
    rs.names.pageTitle = c.title;
    rs.options.suppressPaging = true;
    rs.page.listingPage = rs.page.xrefPage = -1;
    NewPage(rs);
    EXPECT_EQ(rs.page.listingPage, -1);
    // NewPage puts page.line back to 0 even where the heading has just set it to 4.
    EXPECT_EQ(rs.page.line, 0);
    std::string expected;
    if (c.heading)
      expected =
          "\f " + B(57) + "Quillon 4c\r\n" + " " + kStamp + "  -  -  " + c.title + "\r\n" + "\r\n";
    EXPECT_EQ(f.Bytes(), expected);
    // The title is emptied only when its heading was written; otherwise it stays as it was.
    EXPECT_EQ(rs.names.pageTitle.empty(), c.heading);
  }
}

// With length 0 page.line is back at 0 after the three lines, and the heading is not repeated, as
// its title and page number were spent by the first NewPage.
TEST(NewPage, PageLengthZeroOnlyResetsThePageLine) {
  ListingFixture f;
  RunState& rs = *f.rs;
  ListingTitles(rs, 130);
  rs.options.pageLength = 0;
  rs.options.suppressPaging = true;
  NewPage(rs);
  ListLines(rs, 3);
  EXPECT_EQ(rs.page.line, 0);
  EXPECT_EQ(f.Bytes(), B(60) + "Quillon 4c\r\n" + " " + kStamp +
                           "  -  -  Listing for :  MAIN.PRG\r\n" + " Line :   D   Statement\r\n" +
                           "\r\n" + ListedX(1) + ListedX(2) + ListedX(3));
}

}  // namespace
