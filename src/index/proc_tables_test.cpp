// Tests of recording definitions and end lines, and of the index driver over filled tables.
#include "index/proc_tables.h"

#include <gtest/gtest.h>

#include "index/entry_spill.h"
#include "index/index_state.h"
#include "platform/format.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

// Runs the recording and index calls on fresh run states and checks the entries, counters and
// listing text they leave. The tests set by hand the fields the calls read, such as the line text,
// the line number, the file names and the name of the current procedure. A definition is entered
// by RecordProcedure, then named in currentProcName and given its end by RecordProcedureEnd.
// WriteIndexes needs filled tables and an open listing, and CloseListing hands back the text to
// compare. Entries sit in the tables from slot 1 on and are compared as bytes, so padding and a
// blank end line count too.
struct DefinitionCase {
  const char* line;
  bool recorded;
  const char* kind;
  const char* name;
  bool headerPending;
  const char* headerWord;
};

// Only the first letter of a name is raised and the others stay as written: "main" gives "Main"
// but "mAIN" gives "MAIN". The short form PROC is not taken as a definition, and a bare keyword
// does not ask for the next line. Text after the keyword that cannot start a name, such as ";" or
// "9abc", does ask for it.
const DefinitionCase kDefinitionCases[] = {
    {"PROCEDURE Main", true, "P", "Main", false, ""},
    {"procedure main", true, "P", "Main", false, ""},
    {"FUNCTION calc", true, "F", "Calc", false, ""},
    {"Procedure   Main  ;", true, "P", "Main", false, ""},
    {"PROCEDURE mAIN PARAMETERS x", true, "P", "MAIN", false, ""},
    // the record keeps 32 characters of a name, as the DOS program's did
    {"PROCEDURE abcdefghijklmnopqrstuvwxyz_0123456789", true, "P",
     "Abcdefghijklmnopqrstuvwxyz_01234", false, ""},
    {"PROC Main", false, "", "", false, ""},
    {"PROCEDURE", false, "", "", false, ""},
    {"DO Main", false, "", "", false, ""},
    {"PROCEDURE ;", false, "", "", true, "Procedure "},
    {"FUNCTION 9abc", false, "", "", true, "Function "},
};

TEST(RecordProcedure, RecordsTheDefinitionsOfTheLine) {
  for (const DefinitionCase& c : kDefinitionCases) {
    SCOPED_TRACE(c.line);
    auto rs = NewRunState();
    rs->names.inputName = "MAIN.PRG";
    rs->source.lineText = c.line;
    rs->counters.lineNumber = 12;
    // Starts out set, so the rows that expect false prove that the call clears a stale request,
    // even for a line like "DO Main" that defines nothing.
    rs->block.procHeaderPending = true;
    RecordProcedure(*rs);
    EXPECT_EQ(rs->block.procHeaderPending, c.headerPending);
    EXPECT_EQ(rs->names.procHeaderWord.str(), c.headerWord);
    // An assertion that stops the test, because the lines below read slot 1, which holds an entry
    // only when the count is 1.
    ASSERT_EQ(rs->counters.procTableCount, c.recorded ? 1 : 0);
    if (!c.recorded) continue;
    // The begin line is set right in five characters, the name is padded to 32 and the file name
    // to 12. The end stays empty until RecordProcedureEnd fills it.
    ProcEntry expected = MakeEntry(c.kind, "   12", "", Padded32(c.name), "MAIN.PRG    ");
    EXPECT_EQ(EntryBytes(rs->index.procTable[1]), EntryBytes(expected));
  }
}

// The file field holds 12 characters: the path is cut after "C:\PROGRAMS\", which is exactly 12
// long, and "UTILS.PRG" gets three blanks. The begin line is padded to five characters but not
// cut, so 123456 keeps its six digits.
TEST(RecordProcedure, StoresTheFileOfTheDefinition) {
  auto rs = NewRunState();
  rs->names.inputName = "C:\\PROGRAMS\\MAIN.PRG";
  rs->source.lineText = "PROCEDURE One";
  rs->counters.lineNumber = 123456;
  RecordProcedure(*rs);
  EXPECT_EQ(rs->index.procTable[1].fileName.str(), "C:\\PROGRAMS\\");
  EXPECT_EQ(rs->index.procTable[1].beginLine.str(), "123456");  // every digit kept

  // With this flag set the entry takes its file from includeName, although inputName still holds
  // the main file.
  rs->flags.inIncludeFile = true;
  rs->names.includeName = "UTILS.PRG";
  rs->source.lineText = "FUNCTION Two";
  RecordProcedure(*rs);
  EXPECT_EQ(rs->index.procTable[2].fileName.str(), "UTILS.PRG   ");
}

TEST(RecordProcedure, DefinitionSplitOverTwoLinesIsRecordedFromTheSecond) {
  auto rs = NewRunState();
  rs->names.inputName = "MAIN.PRG";
  rs->source.lineText = "PROCEDURE ;";
  rs->counters.lineNumber = 7;
  // The first line yields no entry, only the request and the word "Procedure " with its trailing
  // blank, so that the name can be joined straight on.
  RecordProcedure(*rs);
  EXPECT_TRUE(rs->block.procHeaderPending);
  EXPECT_EQ(rs->counters.procTableCount, 0);
  // The reader puts the word in front of the next line.
  rs->source.lineText = rs->names.procHeaderWord.str() + "Main";
  // The entry must carry 8, the line where the name stands, and not 7, where the keyword stood.
  rs->counters.lineNumber = 8;
  RecordProcedure(*rs);
  EXPECT_FALSE(rs->block.procHeaderPending);
  ASSERT_EQ(rs->counters.procTableCount, 1);
  EXPECT_EQ(rs->index.procTable[1].name.str(), Padded32("Main"));
  EXPECT_EQ(rs->index.procTable[1].beginLine.str(), "    8");
}

// Names match without regard to case, so FUNCTION MAIN takes over slot 1 from PROCEDURE Main
// instead of adding a third entry. Kind, spelling, begin line and file are all replaced, and Other
// keeps slot 2.
TEST(RecordProcedure, NameDefinedAgainKeepsOneEntryWithTheLaterBeginAndFileAndNoEnd) {
  auto rs = NewRunState();
  rs->names.inputName = "MAIN.PRG";
  rs->source.lineText = "PROCEDURE Main";
  rs->counters.lineNumber = 10;
  RecordProcedure(*rs);
  rs->names.currentProcName = "MAIN";
  rs->counters.lineNumber = 17;
  RecordProcedureEnd(*rs);
  rs->source.lineText = "PROCEDURE Other";
  RecordProcedure(*rs);

  rs->flags.inIncludeFile = true;
  rs->names.includeName = "SUB.PRG";
  rs->source.lineText = "FUNCTION MAIN";
  rs->counters.lineNumber = 30;
  RecordProcedure(*rs);
  ASSERT_EQ(rs->counters.procTableCount, 2);
  // The end line of the earlier definition is gone with it.
  ProcEntry expected = MakeEntry("F", "   30", "", Padded32("MAIN"), "SUB.PRG     ");
  EXPECT_EQ(EntryBytes(rs->index.procTable[1]), EntryBytes(expected));
  EXPECT_EQ(rs->index.procTable[2].name.str(), Padded32("Other"));

  // So a spill before the new definition's end leaves it in the table, and the end reaches it.
  TempDir dir;
  // Both entries lack an end line at this point, so nothing may leave the table even though the
  // call is given the full count.
  SpillProcedures(*rs, rs->counters.procTableCount);
  EXPECT_EQ(rs->counters.procSpillCount, 0);
  rs->counters.lineNumber = 42;
  // currentProcName is still "MAIN", so the end goes to slot 1 as 42 - 2 = 40.
  RecordProcedureEnd(*rs);
  EXPECT_EQ(rs->index.procTable[1].endLine.str(), "   40");
}

TEST(RecordProcedureEnd, SetsTheSeparatorLineOfTheFirstEntryOfThatName) {
  auto rs = NewRunState();
  rs->counters.procTableCount = 2;
  rs->index.procTable[1] = MakeEntry("P", "    3", "", Padded32("Main"), "MAIN.PRG    ");
  rs->index.procTable[2] = MakeEntry("P", "    9", "", Padded32("Sub"), "MAIN.PRG    ");
  // Written in lower case on purpose: it has to find "Sub" in slot 2 and leave "Main" in slot 1
  // alone.
  rs->names.currentProcName = "sub";
  rs->counters.lineNumber = 22;
  RecordProcedureEnd(*rs);
  EXPECT_EQ(rs->index.procTable[2].endLine.str(), "   20");
  EXPECT_TRUE(rs->index.procTable[1].endLine.empty());

  // A name that is not in the table must change nothing, so the open entry in slot 1 still has no
  // end line.
  rs->names.currentProcName = "Nowhere";
  RecordProcedureEnd(*rs);
  EXPECT_TRUE(rs->index.procTable[1].endLine.empty());
}

// Four definitions (one nested) and two called files, all lists on one page.
void FillTables(RunState& rs) {
  rs.counters.procTableCount = 4;
  rs.index.procTable[1] = MakeEntry("P", "    3", "   20", Padded32("Main"), "MAIN.PRG    ");
  rs.index.procTable[2] = MakeEntry("F", "   22", "   30", Padded32("Calc"), "MAIN.PRG    ");
  rs.index.procTable[3] = MakeEntry("P", "   25", "   28", Padded32("Inner"), "MAIN.PRG    ");
  rs.index.procTable[4] = MakeEntry("P", "   32", "   40", Padded32("After"), "UTILS.PRG   ");
  rs.counters.includeCount = 2;
  rs.index.includeTable[1] = MakeEntry("I", "   45", "   60", "SUB.PRG");
  rs.index.includeTable[2] = MakeEntry("I", "   62", "   70", "OTHER.PRG");
  // The page line is the base for the sum that the wide test checks after all lists are written.
  rs.page.line = 10;
}

TEST(WriteIndexes, WideListsOfDefinitionsAndCalledFiles) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 125;
  FillTables(*rs);
  OpenListing(*rs);
  WriteIndexes(*rs);
  std::string nine = Blanks(9), six = Blanks(6);
  // Numeric lists follow the begin lines and alphabetic lists the names, so After moves from last
  // place to first among the procedures. Every list opens with four lines: a blank one, the title,
  // the column heads and another blank one.
  std::string expected =
      "\r\n"
      "        Numeric Sort of Functions And Procedures\r\n"
      "      Begin Line  End Line  Name    Listing File  Function/Procedure\r\n"
      "\r\n" +
      nine + "    3" + six + "   20   Main           MAIN.PRG      Procedure\r\n" + nine + "   22" +
      six + "   30   Calc           MAIN.PRG      Function \r\n" + nine + "   25" + six +
      "   28   Inner          MAIN.PRG      Procedure  Sub\r\n" + nine + "   32" + six +
      "   40   After          UTILS.PRG     Procedure\r\n"
      "\r\n"
      "        Alphabetic Sort of Functions\r\n"
      "      Begin Line  End Line     Function Name  Listing File\r\n"
      "\r\n" +
      nine + "   22" + six + "   30" + six +
      "Calc           MAIN.PRG    \r\n"
      "\r\n"
      "        Alphabetic Sort of Procedures\r\n"
      "      Begin Line  End Line     Procedure Name  Listing File\r\n"
      "\r\n" +
      nine + "   32" + six + "   40" + six + "After          UTILS.PRG   \r\n" + nine + "   25" +
      six + "   28" + six + "Inner          MAIN.PRG    \r\n" + nine + "    3" + six + "   20" +
      six +
      "Main           MAIN.PRG    \r\n"
      "\r\n"
      "        Numeric Sort of Include Files\r\n"
      "      Begin Line  End Line  Name    \r\n"
      "\r\n" +
      nine + "   45" + six + "   60   SUB.PRG        " + Blanks(12) + "\r\n" + nine + "   62" +
      six + "   70   OTHER.PRG      " + Blanks(12) +
      "\r\n"
      "\r\n"
      "        Alphabetic Sort of Include Files\r\n"
      "      Begin Line  End Line     Include File Name  \r\n"
      "\r\n" +
      nine + "   62" + six + "   70" + six + "OTHER.PRG      " + Blanks(12) + "\r\n" + nine +
      "   45" + six + "   60" + six + "SUB.PRG        " + Blanks(12) + "\r\n";
  EXPECT_EQ(CloseListing(*rs), expected);
  // Counts Main, Inner and After; Calc is a function and is left out.
  EXPECT_EQ(rs->counters.procedureCount, 3);
  EXPECT_EQ(rs->counters.includeCount, 2);
  // Starts at 10 and adds four heading lines plus one per row for each list: 4 + 4, 4 + 1, 4 + 3,
  // 4 + 2 and 4 + 2, which gives 42.
  EXPECT_EQ(rs->page.line, 10 + 8 + 5 + 7 + 6 + 6);
  EXPECT_EQ(rs->page.xrefPage, 1);
  EXPECT_EQ(rs->names.pageTitle.str(), "Include Files for : ");
  EXPECT_TRUE(rs->index.subNotePending);
}

TEST(WriteIndexes, NarrowListsOfDefinitions) {
  TempDir dir;
  auto rs = NewRunState();
  rs->page.width = 75;
  FillTables(*rs);
  // The entries are still in includeTable; the zero count alone must keep both lists of called
  // files out of the listing.
  rs->counters.includeCount = 0;
  OpenListing(*rs);
  WriteIndexes(*rs);
  std::string six = Blanks(6);
  std::string expected =
      "\r\n"
      "    Numeric Sort of Functions And Procedures\r\n"
      "Begin Line  End Line  Name    Listing File  Func/Proc\r\n"
      "\r\n"
      "      3" +
      six +
      "   20   Main           MAIN.PRG      Proc\r\n"
      "     22" +
      six +
      "   30   Calc           MAIN.PRG      Func\r\n"
      "     25" +
      six +
      "   28   Inner          MAIN.PRG      Proc Sub\r\n"
      "     32" +
      six +
      "   40   After          UTILS.PRG     Proc\r\n"
      "\r\n"
      "Alphabetic Sort of Functions\r\n"
      "Begin Line  End Line     Function Name  Listing File\r\n"
      "\r\n"
      "   22" +
      six + "   30" + six +
      "Calc           MAIN.PRG    \r\n"
      "\r\n"
      "Alphabetic Sort of Procedures\r\n"
      "Begin Line  End Line     Procedure Name  Listing File\r\n"
      "\r\n"
      "   32" +
      six + "   40" + six +
      "After          UTILS.PRG   \r\n"
      "   25" +
      six + "   28" + six +
      "Inner          MAIN.PRG    \r\n"
      "    3" +
      six + "   20" + six + "Main           MAIN.PRG    \r\n";
  EXPECT_EQ(CloseListing(*rs), expected);
}

TEST(WriteIndexes, OnlyTheNumericIndexLeavesTheCountsAsRecorded) {
  TempDir dir;
  auto rs = NewRunState();
  // Both switches have to be off, leaving the numeric lists alone. procedureCount then stays 0
  // despite three procedures in the table, and includeCount keeps the 2 that FillTables put there.
  rs->options.indexAlpha = rs->options.indexBoth = false;
  FillTables(*rs);
  OpenListing(*rs);
  WriteIndexes(*rs);
  CloseListing(*rs);
  EXPECT_EQ(rs->counters.procedureCount, 0);
  EXPECT_EQ(rs->counters.includeCount, 2);
}

// Writes the indexes of 250 procedures, each ended before the next begins, either spilled
// through RecordProcedure or put straight into a table large enough to hold them all.
std::string IndexesOf250Procedures(bool throughSpill) {
  TempDir dir;
  auto rs = NewRunState();
  // Larger than the number of rows written, so that page breaks do not cut through the lists being
  // compared.
  rs->options.pageLength = 100000;
  rs->names.inputName = "MAIN.PRG";
  for (int i = 1; i <= 250; ++i) {
    // Names in an order other than their lines: P0250 first, P0001 last.
    std::string name = "P" + FormatInt(10000 + 251 - i).substr(1);
    // Definitions start four lines apart, from 4 for P0250 to 1000 for P0001, so numeric and
    // alphabetic order are exact opposites.
    double begin = 4 * i;
    if (throughSpill) {
      rs->source.lineText = "PROCEDURE " + name;
      rs->counters.lineNumber = begin;
      RecordProcedure(*rs);
      rs->names.currentProcName = name;
      // This is also the begin line of the next procedure. Two less gives begin + 2, the same end
      // line that the other branch writes directly.
      rs->counters.lineNumber = begin + 4;
      RecordProcedureEnd(*rs);
    } else {
      // Slot 0 is not used, so 250 entries need 251 slots. After the first round the call changes
      // nothing.
      rs->index.procTable.resize(251);
      rs->index.procTable[size_t(i)] =
          MakeEntry("P", FormatInt(long(begin), 5), FormatInt(long(begin) + 2, 5), Padded32(name),
                    "MAIN.PRG    ");
      rs->counters.procTableCount = i;
    }
  }
  if (throughSpill) {
    // 199 spilled and 51 kept make up the 250, which proves that this path really spilled before
    // the listings are compared.
    EXPECT_EQ(rs->counters.procSpillCount, 199);
    EXPECT_EQ(rs->counters.procTableCount, 51);
  }
  OpenListing(*rs);
  WriteIndexes(*rs);
  EXPECT_EQ(rs->counters.procedureCount, 250);
  return CloseListing(*rs);
}

TEST(WriteIndexes, SpilledProceduresGiveTheSameIndexAsProceduresInMemory) {
  std::string spilled = IndexesOf250Procedures(true);
  std::string inMemory = IndexesOf250Procedures(false);
  EXPECT_EQ(spilled, inMemory);
  // Equality alone would also hold for two listings with the same mistake, so one row of each
  // order is checked by its numbers. Three blanks before the name mark the numeric list, six the
  // alphabetic one.
  EXPECT_NE(spilled.find("    4" + Blanks(6) + "    6   P0250"), std::string::npos);
  EXPECT_NE(spilled.find("  1000" + Blanks(6) + " 1002" + Blanks(6) + "P0001"), std::string::npos);
}

}  // namespace
