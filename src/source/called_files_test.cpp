// Tests of called files: which names are recorded and under which file name.
#include "source/called_files.h"

#include <gtest/gtest.h>

#include "index/entry_fields.h"
#include "index/entry_spill.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "run/run_state.h"
#include "source/statement_scanner.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<RunState> MainState(const char* mainName = "MAIN.PRG") {
  auto rs = NewRunState();
  rs->names.inputName = mainName;
  rs->names.mainFileName = mainName;
  return rs;
}

std::vector<std::string> RecordedNames(const RunState& rs) {
  std::vector<std::string> names;
  for (int i = 1; i <= rs.counters.includeCount; ++i)
    names.push_back(rs.index.includeTable[size_t(i)].name.str());
  return names;
}

using Names = std::vector<std::string>;

TEST(RecordCalledFile, SubPrgIsRecordedOnce) {
  TempDir dir;
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  auto rs = MainState();
  RecordCalledFile(*rs, "SUB");
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB.PRG"});
  EXPECT_EQ(EntryBytes(rs->index.includeTable[1]), EntryBytes(MakeEntry("I", "", "", "SUB.PRG")));
}

TEST(RecordCalledFile, FileWithoutExtensionIsRecordedOnceByItsName) {
  TempDir dir;
  WriteFileBytes("SUB", "x = 1\r\n");
  auto rs = MainState();
  RecordCalledFile(*rs, "SUB");
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB"});
}

TEST(RecordCalledFile, MainEnteredWithSrcLooksForSrc) {
  TempDir dir;
  WriteFileBytes("SUB.SRC", "x = 1\r\n");
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  auto rs = MainState("MAIN.SRC");
  rs->names.programExtension = ".SRC";
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB.SRC"});
}

TEST(RecordCalledFile, FileInAnotherLetterCaseKeepsTheComputedName) {
  TempDir dir;
  WriteFileBytes("sub.prg", "x = 1\r\n");
  auto rs = MainState();
  rs->names.programExtension = ".Prg";
  RecordCalledFile(*rs, "SUB");
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB.Prg"});
}

TEST(RecordCalledFile, NamesThatAreNotRecorded) {
  TempDir dir;
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  WriteFileBytes("MAIN.PRG", "DO main\r\n");
  auto rs = MainState();
  RecordCalledFile(*rs, "&PROG");
  RecordCalledFile(*rs, "MAIN");     // the main program calls itself
  RecordCalledFile(*rs, "NOWHERE");  // no such file
  rs->counters.procTableCount = 1;
  rs->index.procTable[1] = MakeEntry("P", "    3", "", Padded32("Sub"), "MAIN.PRG    ");
  RecordCalledFile(*rs, "SUB");  // a procedure of that name is recorded
  EXPECT_EQ(rs->counters.includeCount, 0);

  auto off = MainState();
  off->options.expandFiles = false;
  RecordCalledFile(*off, "SUB");
  EXPECT_EQ(off->counters.includeCount, 0);
}

TEST(RecordCalledFile, NamesInTheOverflowFilesAreKnown) {
  TempDir dir;
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  WriteFileBytes("UTILS.PRG", "x = 1\r\n");
  auto rs = MainState();
  rs->index.includeTable[1] = MakeEntry("I", "    5", "    9", "SUB.PRG");
  rs->counters.includeCount = 1;
  SpillIncludes(*rs, rs->counters.includeCount);
  rs->index.procTable[1] = MakeEntry("P", "   12", "   20", Padded32("Utils"), "MAIN.PRG    ");
  rs->counters.procTableCount = 1;
  SpillProcedures(*rs, rs->counters.procTableCount);
  ASSERT_EQ(rs->counters.includeSpillCount, 1);
  ASSERT_EQ(rs->counters.procSpillCount, 1);
  EXPECT_EQ(rs->counters.includeCount + rs->counters.procTableCount, 0);
  EXPECT_FALSE(IsNewCalledName(*rs, "sub"));
  EXPECT_FALSE(IsNewCalledName(*rs, "UTILS"));
  EXPECT_TRUE(IsNewCalledName(*rs, "OTHER"));
}

TEST(SpillProcedures, TheFirstSpillOfARunLeavesAFileOfTheOverflowNameAlone) {
  TempDir dir;
  WriteFileBytes("VellProc.Add", std::string(61 * 3, 'x'));
  auto rs = MainState();
  rs->index.procTable[1] = MakeEntry("P", "   12", "   20", Padded32("Utils"), "MAIN.PRG    ");
  rs->counters.procTableCount = 1;
  SpillProcedures(*rs, rs->counters.procTableCount);
  EXPECT_EQ(RecordFileBytes(rs->index.procOverflowFile).size(), sizeof(ProcEntry));
  EXPECT_EQ(ReadFileBytes("VellProc.Add"), std::string(61 * 3, 'x'));
}

TEST(RecordCalledFile, MoreThanAHundredFilesInTheMainFileAreAllKept) {
  TempDir dir;
  auto rs = MainState();
  for (int i = 1; i <= 120; ++i) WriteFileBytes("F" + std::to_string(i) + ".PRG", "\r\n");
  for (int i = 1; i <= 120; ++i) RecordCalledFile(*rs, Word("F" + std::to_string(i)));
  ASSERT_EQ(rs->counters.includeCount, 120);
  EXPECT_EQ(rs->counters.includeSpillCount, 0);
  for (int i = 1; i <= 120; ++i)
    EXPECT_EQ(rs->index.includeTable[size_t(i)].name.str(), "F" + std::to_string(i) + ".PRG");
}

}  // namespace
