// Tests of the numeric index: the lines of the table and of the overflow file, "Sub" marks,
// and the footnote and continuation heading at every page the list fills.
#include "index/numeric_index.h"

#include <gtest/gtest.h>

#include "index/index_state.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

// Runs WriteNumericIndex over entries made by hand and compares the whole listing, line ends
// included, with text built here. A test fills the table of its own run state and, where needed,
// the overflow file, opens the listing, writes the list, and gets the text back from CloseListing.
// WideLine makes the expected row of the wide layout; it takes the line numbers already padded, so
// the padding done by the code is checked and not repeated.
std::string WideLine(std::string_view begin, std::string_view end, std::string_view name,
                     std::string_view tail) {
  return Blanks(9) + std::string(begin) + Blanks(6) + std::string(end) + Blanks(3) +
         PadRight(name, 15) + "MAIN.PRG    " + std::string(tail) + "\r\n";
}

TEST(WriteNumericIndex, OverflowRecordsFirstThenTheTableWithSubMarks) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 125;
  ProcEntry spilled[2] = {
      MakeEntry("P", "    2", "   10", Padded32("First"), "MAIN.PRG    "),
      MakeEntry("F", "   12", "   40", Padded32("Outer"), "MAIN.PRG    "),
  };
  RecordFile& file = rs->index.procOverflowFile;
  CreatePrivateRecordFile(file, "VellProc.Add", sizeof(ProcEntry));
  // Writing leaves the file past its last record, so the list has to go back to record 0 by
  // itself.
  for (const ProcEntry& e : spilled) WriteRecord(file, &e);
  rs->index.procTable[1] = MakeEntry("P", "   20", "   30", Padded32("Inner"), "MAIN.PRG    ");
  rs->index.procTable[2] = MakeEntry("P", "   32", "   35", Padded32("Deeper"), "MAIN.PRG    ");
  // With no end line the row shows 5 blanks, and the empty text becomes the end that Later is
  // compared with, so Later is not "Sub".
  rs->index.procTable[3] = MakeEntry("P", "   42", "", Padded32("Open"), "MAIN.PRG    ");
  rs->index.procTable[4] = MakeEntry("P", "   44", "   50", Padded32("Later"), "MAIN.PRG    ");
  OpenListing(*rs);
  WriteNumericIndex(*rs, 'F', 2, 4, rs->index.procOverflowFile);
  std::string expected =
      "\r\n"
      "        Numeric Sort of Functions And Procedures\r\n"
      "      Begin Line  End Line  Name    Listing File  Function/Procedure\r\n"
      "\r\n" +
      WideLine("    2", "   10", "First", "  Procedure") +
      WideLine("   12", "   40", "Outer", "  Function ") +
      WideLine("   20", "   30", "Inner", "  Procedure  Sub") +
      WideLine("   32", "   35", "Deeper", "  Procedure  Sub") +
      WideLine("   42", "     ", "Open", "  Procedure") +
      WideLine("   44", "   50", "Later", "  Procedure");
  EXPECT_EQ(CloseListing(*rs), expected);
  EXPECT_EQ(rs->page.line, 10);
  EXPECT_TRUE(rs->index.subNotePending);
}

TEST(WriteNumericIndex, NothingWithoutEntriesInMemory) {
  TempDir dir;
  auto rs = NewRunState();
  OpenListing(*rs);
  // Three spilled entries are announced but none is in memory, so the list ends before it looks at
  // the overflow file, which this test has not opened.
  WriteNumericIndex(*rs, 'I', 3, 0, rs->index.includeOverflowFile);
  EXPECT_EQ(CloseListing(*rs), "");
  EXPECT_EQ(rs->names.pageTitle.str(), "Include files for : ");
}

TEST(WriteNumericIndex, FootnoteAndContinuationAtEveryFullPage) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 125;
  rs->options.pageLength = 20;
  rs->names.pageTitle = "Functions and Procedures for :  ";
  rs->names.pageSubtitle = "Cross Reference ";
  rs->page.listingPage = 3;
  const int entries = 20;
  for (int i = 1; i <= entries; ++i)
    rs->index.procTable[size_t(i)] = MakeEntry("P", FormatInt(2 * i, 5), FormatInt(2 * i + 1, 5),
                                               Padded32("P" + std::to_string(i)), "MAIN.PRG    ");
  // A copy taken before the list runs, then stepped by hand through the same changes in the same
  // order: the page number goes up before each page start, the line count after each heading and
  // row.
  PageState c = rs->page;
  OpenListing(*rs);
  WriteNumericIndex(*rs, 'F', 0, entries, rs->index.procOverflowFile);

  // The list does not fit on the page: it starts on a new one.
  ++c.xrefPage;
  std::string expected = PageStartBytes(*rs, c);
  expected +=
      "\r\n"
      "        Numeric Sort of Functions And Procedures\r\n"
      "      Begin Line  End Line  Name    Listing File  Function/Procedure\r\n"
      "\r\n";
  c.line += 4;
  for (int i = 1; i <= entries; ++i) {
    expected += WideLine(FormatInt(2 * i, 5), FormatInt(2 * i + 1, 5), "P" + std::to_string(i),
                         "  Procedure");
    // The row that brings the count to 20 still belongs to the full page; the footnote comes after
    // it, here without a single "Sub" in the list.
    if (++c.line < 20) continue;
    ++c.xrefPage;
    expected +=
        "\r\n * Sub = Procedure or Function nested inside of another Procedure or Function.";
    expected += PageStartBytes(*rs, c);
    c.line += 4;
    expected +=
        "        Numeric Sort of Functions And Procedures  (cont.)\r\n"
        "      Begin Line  End Line  Name    Listing File  Function/Procedure\r\n"
        "\r\n";
  }
  EXPECT_EQ(CloseListing(*rs), expected);
  EXPECT_EQ(rs->page.xrefPage, c.xrefPage);
  // Makes sure the entries really ran over a page, so that the continuation branch above was used.
  EXPECT_GE(c.xrefPage, 3);
  EXPECT_FALSE(rs->index.subNotePending);
}

TEST(WriteNumericIndex, PageLengthZeroStartsNoPagesAfterTheLines) {
  TempDir dir;
  auto rs = NewRunState();
  // Below 78, so the narrow titles, the 2-blank indent and the short " Sub" are expected.
  rs->page.width = 75;
  rs->options.pageLength = 0;
  rs->options.suppressPaging = true;
  rs->page.listingPage = -1;
  rs->index.procTable[1] = MakeEntry("I", "   10", "   20", "SUB.PRG");
  rs->index.procTable[2] = MakeEntry("I", "   15", "   18", "NESTED.PRG");
  OpenListing(*rs);
  WriteNumericIndex(*rs, 'I', 0, 2, rs->index.includeOverflowFile);
  // The start-of-list test holds for page length 0; with paging suppressed the bare title
  // "Include files for : " gets the one heading (narrow, no run stamp in this state).
  std::string expected = "\f " + Blanks(32) + "Quillon 4c\r\n" + Blanks(27) +
                         "Include files for : \r\n" + Blanks(26) + "\r\n\r\n\r\n" +
                         "\r\n"
                         "  Numeric Sort of Include Files\r\n"
                         "Begin Line  End Line  Name    \r\n"
                         "\r\n"
                         "     10" +
                         Blanks(6) + "   20   SUB.PRG        " + Blanks(12) + "\r\n" + "     15" +
                         Blanks(6) + "   18   NESTED.PRG     " + Blanks(12) + " Sub\r\n";
  EXPECT_EQ(CloseListing(*rs), expected);
  EXPECT_EQ(rs->page.xrefPage, -1);  // raised to 2, then the one heading sets -1
}

}  // namespace

TEST(WriteNumericIndex, NumbersPastFiveDigitsWidenTheirRowAndOrderTheSubMarks) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 125;
  // One row ends past line 99,999, the next begins inside it, the last after it.
  rs->index.procTable[1] = MakeEntry("P", "99990", "100055", Padded32("Late"), "MAIN.PRG    ");
  // 100051 is below 100055, so Inner is "Sub" and leaves that end in place; 100060 is past it.
  rs->index.procTable[2] = MakeEntry("P", "100051", "100053", Padded32("Inner"), "MAIN.PRG    ");
  rs->index.procTable[3] = MakeEntry("P", "100060", "100070", Padded32("After"), "MAIN.PRG    ");
  OpenListing(*rs);
  WriteNumericIndex(*rs, 'F', 0, 3, rs->index.procOverflowFile);
  // A six-digit number does not fit the 5 characters it is padded to and is kept whole, which
  // moves the rest of the row right: by 1 for Late, by 2 for Inner and After.
  std::string expected =
      "\r\n"
      "        Numeric Sort of Functions And Procedures\r\n"
      "      Begin Line  End Line  Name    Listing File  Function/Procedure\r\n"
      "\r\n" +
      WideLine("99990", "100055", "Late", "  Procedure") +
      WideLine("100051", "100053", "Inner", "  Procedure  Sub") +
      WideLine("100060", "100070", "After", "  Procedure");
  EXPECT_EQ(CloseListing(*rs), expected);
}
