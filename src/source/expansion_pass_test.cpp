// Tests of the expansion pass: the called files listed with their line numbers, also beyond a
// full table.
#include "source/expansion_pass.h"

#include <gtest/gtest.h>

#include "index/entry_fields.h"
#include "index/index_state.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "source/statement_scanner.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<RunState> MainState() {
  auto rs = NewRunState();
  rs->names.inputName = "MAIN.PRG";
  rs->names.mainFileName = "MAIN.PRG";
  return rs;
}

// Scans MAIN.PRG and lists the files it calls.
void RunBothPasses(RunState& rs) {
  OpenTextReader(rs.files.sourceFile, "MAIN.PRG");
  rs.names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanStatements(rs);
  ExpandIncludes(rs);
  CloseTextReader(rs.files.sourceFile);
}

TEST(ExpandIncludes, CalledFilesAreListedWithTheirLineNumbers) {
  TempDir dir;
  WriteFileBytes("MAIN.PRG", "DO sub\r\n");
  WriteFileBytes("SUB.PRG", "DO other\r\nx = 1\r\n");
  WriteFileBytes("OTHER.PRG", "y = 2\r\n");
  auto rs = MainState();
  OpenListing(*rs);
  RunBothPasses(*rs);
  CloseListing(*rs);
  // Main line 1 and its end line 2; SUB begins at 3, its lines are 5 and 6, its end line 7
  // and an empty line 8; OTHER begins at 9, its line is 11, its end line 12.
  ASSERT_EQ(rs->counters.includeCount, 2);
  EXPECT_EQ(EntryBytes(rs->index.includeTable[1]),
            EntryBytes(MakeEntry("I", "    3", "    7", "SUB.PRG")));
  EXPECT_EQ(EntryBytes(rs->index.includeTable[2]),
            EntryBytes(MakeEntry("I", "    9", "   12", "OTHER.PRG")));
  EXPECT_FALSE(rs->flags.inIncludeFile);
  EXPECT_TRUE(rs->flags.inputEnded);
}

TEST(ExpandIncludes, SpillWhileFilesAreListedSkipsAndRepeatsNone) {
  TempDir dir;
  std::string main;
  for (int i = 1; i <= 100; ++i) {
    std::string name = "F" + std::to_string(i);
    main += "DO " + name + "\r\n";
    WriteFileBytes(name + ".PRG", i == 50 ? "DO extra\r\n" : "x = 1\r\n");
  }
  WriteFileBytes("MAIN.PRG", main);
  WriteFileBytes("EXTRA.PRG", "y = 2\r\n");
  auto rs = MainState();
  OpenListing(*rs);
  RunBothPasses(*rs);
  CloseListing(*rs);
  EXPECT_EQ(rs->counters.includeSpillCount, 49);
  EXPECT_EQ(rs->counters.includeCount, 52);

  // All entries, the moved ones first, in the order they were listed.
  std::vector<ProcEntry> all;
  RecordFile& file = rs->index.includeOverflowFile;
  SeekRecord(file, 0);
  for (long r = 0; r < RecordCount(file); ++r) {
    ProcEntry e;
    ReadRecord(file, &e);
    all.push_back(e);
  }
  for (int i = 1; i <= rs->counters.includeCount; ++i)
    all.push_back(rs->index.includeTable[size_t(i)]);
  ASSERT_EQ(all.size(), 101u);
  // 100 main lines and the end line: F1 begins at 102; each file takes begin line, its line,
  // end line and empty line after the skipped number: five numbers.
  double begin = 102;
  for (size_t i = 0; i < all.size(); ++i) {
    std::string name = i < 100 ? "F" + std::to_string(i + 1) + ".PRG" : "EXTRA.PRG";
    SCOPED_TRACE(name);
    EXPECT_EQ(all[i].name.str(), name);
    EXPECT_EQ(all[i].beginLine.str(), FormatCount(begin, 5));
    EXPECT_EQ(all[i].endLine.str(), FormatCount(begin + 3, 5));
    begin += 5;
  }
}

}  // namespace
