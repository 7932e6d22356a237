// Tests of called files: which names are recorded and under which file name.
#include "source/called_files.h"

#include <gtest/gtest.h>

#include "index/entry_fields.h"
#include "index/entry_spill.h"
#include "index/index_state.h"
#include "index/proc_tables.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "run/run_sequence.h"
#include "source/statement_scanner.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

// Sets the two file names and nothing else: no main file is written or opened, and the program
// extension is not taken from mainName, so a test that needs another one sets it itself.
std::unique_ptr<RunState> MainState(const char* mainName = "MAIN.PRG") {
  auto rs = NewRunState();
  rs->names.inputName = mainName;
  rs->names.mainFileName = mainName;
  return rs;
}

// Reads the table in memory from slot 1, the first one used, up to includeCount. Entries already
// moved to the overflow file do not appear in the result.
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
  // The begin and end lines are still empty here, because ListCalledFile fills them in when the
  // file is listed.
  EXPECT_EQ(EntryBytes(rs->index.includeTable[1]), EntryBytes(MakeEntry("I", "", "", "SUB.PRG")));
}

// With no SUB.PRG in the folder, the search falls back to the bare name. The second call must then
// recognise an entry that has no extension.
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
  // Both files exist, so the result shows which extension was chosen and not merely which file was
  // there.
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  auto rs = MainState("MAIN.SRC");
  rs->names.programExtension = ".SRC";
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB.SRC"});
}

TEST(RecordCalledFile, FileInAnotherLetterCaseKeepsTheComputedName) {
  TempDir dir;
  // The file on disk is in small letters, yet the entry is built from the called word and the
  // extension as set: SUB and .Prg give SUB.Prg. The second call must find that mixed-case entry
  // again.
  WriteFileBytes("sub.prg", "x = 1\r\n");
  auto rs = MainState();
  rs->names.programExtension = ".Prg";
  RecordCalledFile(*rs, "SUB");
  RecordCalledFile(*rs, "SUB");
  EXPECT_EQ(RecordedNames(*rs), Names{"SUB.Prg"});
}

TEST(RecordCalledFile, NamesThatAreNotRecorded) {
  TempDir dir;
  // SUB.PRG and MAIN.PRG really exist, so when they are refused below it is not for want of a
  // file.
  WriteFileBytes("SUB.PRG", "x = 1\r\n");
  WriteFileBytes("MAIN.PRG", "DO main\r\n");
  auto rs = MainState();
  RecordCalledFile(*rs, "&PROG");
  RecordCalledFile(*rs, "MAIN");     // the main program calls itself
  RecordCalledFile(*rs, "NOWHERE");  // no such file
  rs->counters.procTableCount = 1;
  // The procedure name is in mixed case and padded with blanks to 32 characters, so SUB matches it
  // only if the comparison disregards both.
  rs->index.procTable[1] = MakeEntry("P", "    3", "", Padded32("Sub"), "MAIN.PRG    ");
  RecordCalledFile(*rs, "SUB");  // a procedure of that name is recorded
  EXPECT_EQ(rs->counters.includeCount, 0);

  // A fresh state without the procedure entry: SUB would be recorded here, so the count of 0 comes
  // from expandFiles alone.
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
  // Both entries carry an end line, which marks them as finished and so free to be moved out of
  // their tables.
  rs->index.includeTable[1] = MakeEntry("I", "    5", "    9", "SUB.PRG");
  rs->counters.includeCount = 1;
  SpillIncludes(*rs, rs->counters.includeCount);
  rs->index.procTable[1] = MakeEntry("P", "   12", "   20", Padded32("Utils"), "MAIN.PRG    ");
  rs->counters.procTableCount = 1;
  SpillProcedures(*rs, rs->counters.procTableCount);
  ASSERT_EQ(rs->counters.includeSpillCount, 1);
  ASSERT_EQ(rs->counters.procSpillCount, 1);
  // Neither count can be negative, so a sum of 0 means that both tables are empty and the lookups
  // below must be answered from what was spilled.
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
  // Exactly one record: the spill starts an empty file of its own and does not append to the bytes
  // already in the folder.
  EXPECT_EQ(RecordFileBytes(rs->index.procOverflowFile).size(), sizeof(ProcEntry));
  EXPECT_EQ(ReadFileBytes("VellProc.Add"), std::string(61 * 3, 'x'));
}

// None of these files has been listed, so no entry has an end line and none may be spilled; the
// table has to grow beyond a hundred instead.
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

TEST(RecordCalledFile, NamesStayKnownThroughIncludeSpillsAndChangesToTheTable) {
  TempDir dir;
  auto rs = MainState();
  auto file = [](int i) { return "F" + std::to_string(i); };
  for (int i = 1; i <= 150; ++i) WriteFileBytes(file(i) + ".PRG", "\r\n");
  for (int i = 1; i <= 100; ++i) RecordCalledFile(*rs, Word(file(i)));
  // The first sixty have been listed, so the next call moves them to the overflow file.
  for (int i = 1; i <= 60; ++i) rs->index.includeTable[size_t(i)].endLine = "   10";
  // The 101st call triggers the spill of the sixty listed entries. Of the 150 recorded names 150 -
  // 60 = 90 stay, moved down so that F61 is in slot 1 and F150 in slot 90.
  for (int i = 101; i <= 150; ++i) RecordCalledFile(*rs, Word(file(i)));
  ASSERT_EQ(rs->counters.includeSpillCount, 60);
  ASSERT_EQ(rs->counters.includeCount, 90);
  EXPECT_EQ(rs->index.includeTable[1].name.str(), "F61.PRG");
  // Numbers 1 to 60 are answered from the spilled entries and 61 to 150 from the table, in small
  // letters and without the extension.
  for (int i = 1; i <= 150; ++i) EXPECT_FALSE(IsNewCalledName(*rs, "f" + std::to_string(i))) << i;
  EXPECT_TRUE(IsNewCalledName(*rs, "F151"));

  // A name written into the table takes the place of the one it replaces.
  rs->index.includeTable[1].name = "NEW.PRG";
  // The name was assigned straight into the slot with no call to announce it, so a lookup must
  // notice changed entries and not trust names it gathered earlier.
  EXPECT_FALSE(IsNewCalledName(*rs, "New"));
  EXPECT_TRUE(IsNewCalledName(*rs, "F61"));
  RecordCalledFile(*rs, "F61");
  // F61.PRG still exists on disk, so the forgotten name is entered again, after the last entry: 90
  // + 1 = 91.
  EXPECT_EQ(rs->counters.includeCount, 91);
  EXPECT_EQ(rs->index.includeTable[91].name.str(), "F61.PRG");
}

TEST(RecordCalledFile, DefinedNamesStayKnownThroughProcedureSpills) {
  TempDir dir;
  auto rs = MainState();
  auto proc = [](int i) { return "Proc" + std::to_string(i); };
  for (int i = 1; i <= 450; ++i) {
    rs->source.lineText = "PROCEDURE " + proc(i);
    rs->counters.lineNumber = 2 * i;
    RecordProcedure(*rs);
    // Set by hand in each round, since NoteProcedureName fills currentProcName only while it is
    // empty.
    rs->names.currentProcName = proc(i);
    // The recorded end is two less than the line number at that moment, so procedure i runs from
    // 2i to 2i + 1 and the next one starts at 2i + 2.
    rs->counters.lineNumber = 2 * i + 3;
    RecordProcedureEnd(*rs);
  }
  // Makes sure that the lookups below really cover spilled definitions; how many were moved does
  // not matter here.
  ASSERT_GT(rs->counters.procSpillCount, 0);
  for (int i = 1; i <= 450; ++i) EXPECT_FALSE(IsNewCalledName(*rs, proc(i))) << i;
  EXPECT_TRUE(IsNewCalledName(*rs, "PROC451"));
  // The last definition, still in the table, got its end line.
  const ProcEntry& last = rs->index.procTable[size_t(rs->counters.procTableCount)];
  EXPECT_EQ(last.name.str(), Padded32("Proc450"));
  // For i = 450 the line number is 2 * 450 + 3 = 903, and 903 - 2 = 901.
  EXPECT_EQ(last.endLine.str(), "  901");
}

// A name that is no file is looked for once in a run; a later DO of it still counts as its
// first call when the earlier one was a Clipper function call, which notes nothing.
TEST(RecordCalledFile, AMissingNameIsNotedAtItsFirstCallThatNotesMissingFiles) {
  TempDir dir;
  auto rs = MainState();
  rs->missing.noted = true;
  const struct {
    const char* name;
    long line;
    bool noteMissing;
  } calls[] = {{"Nowhere", 3, false}, {"Nowhere", 7, true}, {"Nowhere", 9, true},
               {"GONE", 11, true},    {"GONE", 12, false},  {"nowhere", 14, true}};
  for (const auto& call : calls) {
    // The line given in a note comes from the reader's count of lines read, so it is set before
    // each call.
    rs->files.sourceFile.linesRead = call.line;
    RecordCalledFile(*rs, call.name, call.noteMissing);
  }
  std::vector<std::string> noted;
  for (const MissingCall& c : rs->missing.calls)
    noted.push_back(c.name + " " + c.file + " " + c.calledBy + " " + std::to_string(c.line));
  EXPECT_EQ(noted, (Names{"NOWHERE Nowhere.PRG MAIN.PRG 7", "GONE GONE.PRG MAIN.PRG 11"}));
  EXPECT_EQ(rs->counters.includeCount, 0);
}

// What a run found missing is not kept for the next run of the interactive program.
TEST(RecordCalledFile, AFileMadeBetweenTwoRunsIsFoundByTheSecond) {
  TempDir dir;
  auto rs = MainState();
  RecordCalledFile(*rs, "LATER");
  ASSERT_EQ(rs->counters.includeCount, 0);
  WriteFileBytes("LATER.PRG", "x = 1\r\n");
  // Starts the second run on the same state. Without forgetting the failed search for LATER, the
  // call below would not look at the disk again.
  StartUpDefaults(*rs);
  rs->names.inputName = "MAIN.PRG";
  rs->names.mainFileName = "MAIN.PRG";
  RecordCalledFile(*rs, "LATER");
  EXPECT_EQ(RecordedNames(*rs), Names{"LATER.PRG"});
}

}  // namespace

// The dos reading keeps 32 characters of a called file's name, its extension cut off when the
// name takes them all, as the DOS program's record did.
TEST(RecordCalledFile, ANameOf32CharactersLosesItsExtension) {
  TempDir dir;
  // 26 letters and 6 digits make 32 characters, which leaves no room for .PRG. The other name has
  // 27, and with its extension 31, so it is kept whole.
  const std::string word = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  WriteFileBytes(word + ".PRG", "x = 1\r\n");
  WriteFileBytes("ABCDEFGHIJKLMNOPQRSTUVWXYZ0.PRG", "x = 1\r\n");
  auto rs = MainState();
  RecordCalledFile(*rs, Word(word));
  RecordCalledFile(*rs, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0");
  EXPECT_EQ(RecordedNames(*rs), (Names{word, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0.PRG"}));
}
