// Tests of the alphabetic index: the order of names, the consumed entries, the sort across the
// table and the overflow file, and the page start of the called-file list.
#include "index/alphabetic_index.h"

#include <gtest/gtest.h>

#include "index/entry_fields.h"
#include "index/index_state.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

// A narrow line with a name column of 17 (longest variable name 14).
std::string NarrowLine(std::string_view begin, std::string_view end, std::string_view name,
                       std::string_view file) {
  // The line numbers are taken as given, so callers pass them already right-aligned, and one of
  // six digits shifts the rest of the line by a column, as it does in the index. The 17 follows
  // from WriteIndexLine: max(14 + 3, 15).
  return std::string(begin) + Blanks(6) + std::string(end) + Blanks(6) + PadRight(name, 17) +
         PadRight(file, 12) + "\r\n";
}

TEST(WriteAlphabeticIndex, CapitalsFirstEqualNamesByBeginLineAcrossTableAndFile) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 70;
  rs->xref.longestName = 14;  // name column of 17
  ProcEntry spilled[3] = {
      MakeEntry("P", "    5", "    9", Padded32("Main"), "MAIN.PRG    "),
      MakeEntry("F", "    1", "    3", Padded32("Calc"), "MAIN.PRG    "),
      MakeEntry("P", "   11", "   19", Padded32("A_very_long_procedure_name"), "MAIN.PRG    "),
  };
  RecordFile& file = rs->index.procOverflowFile;
  // The file must be open before the call: from a closed one no records are read, whatever count
  // is passed.
  CreatePrivateRecordFile(file, "VellProc.Add", sizeof(ProcEntry));
  for (const ProcEntry& e : spilled) WriteRecord(file, &e);
  rs->index.procTable[1] = MakeEntry("P", "   40", "   48", Padded32("MAIN"), "SUB.PRG     ");
  rs->index.procTable[2] = MakeEntry("P", "   30", "   38", Padded32("Main"), "SUB.PRG     ");
  rs->index.procTable[3] = MakeEntry("F", "   20", "   28", Padded32("Calc"), "SUB.PRG     ");
  OpenListing(*rs);
  // No count can be -1, so a right result shows that the call resets `written` itself.
  int written = -1;
  WriteAlphabeticIndex(*rs, 'P', "Procedure", 3, 3, rs->index.procOverflowFile, written);
  EXPECT_EQ(written, 4);
  // Capitals sort before small letters, so MAIN precedes Main, and the two equal names follow by
  // begin line, 5 before 30. The name of 26 characters overruns its column uncut, and the file
  // name follows it without a blank.
  std::string expected =
      "\r\n"
      "Alphabetic Sort of Procedures\r\n"
      "Begin Line  End Line     Procedure Name   Listing File\r\n"
      "\r\n" +
      std::string("   11") + Blanks(6) + "   19" + Blanks(6) + "A_very_long_procedure_name" +
      "MAIN.PRG    \r\n" + NarrowLine("   40", "   48", "MAIN", "SUB.PRG") +
      NarrowLine("    5", "    9", "Main", "MAIN.PRG") +
      NarrowLine("   30", "   38", "Main", "SUB.PRG");
  EXPECT_EQ(CloseListing(*rs), expected);
  EXPECT_EQ(rs->page.line, 8);

  // The procedures are consumed; the functions are left for their own list.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(IsDone(rs->index.procTable[size_t(i)]), i != 3) << i;
  OpenListing(*rs);
  // With no procedure left not even a heading is written, so the listing closed below holds the
  // functions' list alone.
  WriteAlphabeticIndex(*rs, 'P', "Procedure", 3, 3, rs->index.procOverflowFile, written);
  EXPECT_EQ(written, 0);
  WriteAlphabeticIndex(*rs, 'F', "Function", 3, 3, rs->index.procOverflowFile, written);
  EXPECT_EQ(written, 2);
  EXPECT_EQ(CloseListing(*rs),
            "\r\n"
            "Alphabetic Sort of Functions\r\n"
            "Begin Line  End Line     Function Name    Listing File\r\n"
            "\r\n" +
                NarrowLine("    1", "    3", "Calc", "MAIN.PRG") +
                NarrowLine("   20", "   28", "Calc", "SUB.PRG"));
  // Every record of the overflow file is consumed, with its lines and file emptied.
  SeekRecord(file, 0);
  // The second record, a function's place, was consumed by the second list and the other two by
  // the first.
  for (int r = 0; r < 3; ++r) {
    ProcEntry e;
    ReadRecord(file, &e);
    EXPECT_TRUE(IsDone(e));
    EXPECT_TRUE(e.beginLine.empty() && e.endLine.empty() && e.fileName.empty());
  }
}

TEST(WriteAlphabeticIndex, CalledFileListThatDoesNotFitStartsANewPage) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 125;
  rs->options.pageLength = 60;
  // 2 + 52 + 7 > 60: a called-file list that does not fit goes to a new page.
  rs->page.line = 52;
  rs->page.listingPage = 4;
  rs->names.pageTitle = "Include Files for : ";
  rs->names.pageSubtitle = "Cross Reference ";
  // A pending note has to come out on the old page, before the new one starts.
  rs->index.subNotePending = true;
  // The table holds the entries in the reverse of the listed order: SUB.PRG sorts before sub.prg.
  rs->index.procTable[1] = MakeEntry("I", "   62", "   70", "sub.prg");
  rs->index.procTable[2] = MakeEntry("I", "   45", "   60", "SUB.PRG");
  // Copied before the call, which moves rs->page on; the expected page start is built from this
  // copy.
  PageState c = rs->page;
  OpenListing(*rs);
  int written = 0;
  WriteAlphabeticIndex(*rs, 'I', "Include File", 0, 2, rs->index.includeOverflowFile, written);
  ++c.xrefPage;
  std::string expected =
      "\r\n * Sub = Procedure or Function nested inside of another Procedure or Function";
  expected += PageStartBytes(*rs, c);
  // An include list has no heading for the listing file, and these entries carry no file name, so
  // 12 blanks end each line. The name column has its least width, 15.
  expected +=
      "\r\n"
      "        Alphabetic Sort of Include Files\r\n"
      "      Begin Line  End Line     Include File Name  \r\n"
      "\r\n" +
      Blanks(9) + "   45" + Blanks(6) + "   60" + Blanks(6) + "SUB.PRG        " + Blanks(12) +
      "\r\n" + Blanks(9) + "   62" + Blanks(6) + "   70" + Blanks(6) + "sub.prg        " +
      Blanks(12) + "\r\n";
  EXPECT_EQ(CloseListing(*rs), expected);
  EXPECT_EQ(written, 2);
  EXPECT_FALSE(rs->index.subNotePending);
  // Four heading lines and two entries follow the page start.
  EXPECT_EQ(rs->page.line, c.line + 6);
}

// The list does not fit, as 30 + 40 + 7 = 77 is more than 60, but procedures also need the line to
// be past 60 - 60 / 4 = 45 before they move to a new page.
TEST(WriteAlphabeticIndex, ProcedureListWithRoomLeftStaysOnThePage) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.line = 40;  // not more than three quarters of 60
  rs->index.procTable[1] = MakeEntry("P", "    1", "    9", Padded32("Main"), "MAIN.PRG    ");
  OpenListing(*rs);
  int written = 0;
  // The fit is judged by the 30 entries passed in, though just one of them is a procedure.
  WriteAlphabeticIndex(*rs, 'P', "Procedure", 0, 30, rs->index.procOverflowFile, written);
  EXPECT_EQ(rs->page.xrefPage, 1);
  EXPECT_EQ(written, 1);
  CloseListing(*rs);
}

}  // namespace

// Compared as plain text, "100200" would come before "99990". The longer field counts as the
// larger number, which gives 12, 99990, 100200.
TEST(WriteAlphabeticIndex, EqualNamesPastLine99999InTheOrderOfTheirNumbers) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 70;
  rs->xref.longestName = 14;
  rs->index.procTable[1] = MakeEntry("P", "100200", "100210", Padded32("Same"), "B.PRG       ");
  rs->index.procTable[2] = MakeEntry("P", "99990", "99999", Padded32("Same"), "A.PRG       ");
  rs->index.procTable[3] = MakeEntry("P", "   12", "   20", Padded32("Same"), "C.PRG       ");
  OpenListing(*rs);
  int written = 0;
  WriteAlphabeticIndex(*rs, 'P', "Procedure", 0, 3, rs->index.procOverflowFile, written);
  EXPECT_EQ(written, 3);
  EXPECT_EQ(CloseListing(*rs),
            "\r\n"
            "Alphabetic Sort of Procedures\r\n"
            "Begin Line  End Line     Procedure Name   Listing File\r\n"
            "\r\n" +
                NarrowLine("   12", "   20", "Same", "C.PRG") +
                NarrowLine("99990", "99999", "Same", "A.PRG") +
                NarrowLine("100200", "100210", "Same", "B.PRG"));
}
