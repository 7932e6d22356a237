// Tests of the procedure and include spills: the records written, the compacted table, the
// growth of a table from which nothing can be moved, and the warning with its tone.
#include "index/entry_spill.h"

#include <gtest/gtest.h>

#include "index/index_state.h"
#include "index/proc_tables.h"
#include "platform/console.h"
#include "state/run_state.h"
#include "support/index_fixture.h"
#include "support/test_support.h"

namespace {

// Checks how full entry tables are relieved, by calling the spills directly and by recording
// procedures until the table has to give way. Completed entries at the front go to the overflow
// file and the rest close up; when none can go, the table grows instead. The procedure and include
// spills share the state that decides whether the warning sounds its tone, so a spill of either
// kind silences the other.
const char kWarning[] =
    "VM.Tmp has been written DO NOT change disk in default drive. Press ESC to end";

// Only the run of completed entries at the front moves: C.PRG has no end line and stops it, so
// D.PRG stays although it is complete.
TEST(SpillIncludes, MovesTheLeadingListedEntriesAndCompactsTheTable) {
  TempDir dir;
  auto rs = NewRunState();
  auto& t = rs->index.includeTable;
  t[1] = MakeEntry("I", "    1", "   10", "A.PRG");
  t[2] = MakeEntry("I", "   12", "   20", "B.PRG");
  t[3] = MakeEntry("I", "   22", "", "C.PRG");
  t[4] = MakeEntry("I", "   30", "   40", "D.PRG");
  t[5] = MakeEntry("I", "", "", "E.PRG");
  // Copies are needed because the spill clears the moved entries and shifts the others forward.
  ProcEntry a = t[1], b = t[2], c = t[3], d = t[4], e = t[5];
  int count = 5;
  SpillIncludes(*rs, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(rs->counters.includeSpillCount, 2);
  EXPECT_EQ(RecordFileBytes(rs->index.includeOverflowFile), EntryBytes(a) + EntryBytes(b));
  EXPECT_EQ(EntryBytes(t[1]), EntryBytes(c));
  EXPECT_EQ(EntryBytes(t[2]), EntryBytes(d));
  EXPECT_EQ(EntryBytes(t[3]), EntryBytes(e));
  EXPECT_EQ(EntryBytes(t[4]), EntryBytes(ProcEntry{}));

  // A later spill appends to the file.
  t[1].endLine = "   28";
  ProcEntry cEnded = t[1];
  // With its end line set, C.PRG no longer blocks D.PRG, so both move and the open one, E.PRG,
  // remains.
  SpillIncludes(*rs, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(rs->counters.includeSpillCount, 4);
  EXPECT_EQ(RecordFileBytes(rs->index.includeOverflowFile),
            EntryBytes(a) + EntryBytes(b) + EntryBytes(cEnded) + EntryBytes(d));
  EXPECT_EQ(EntryBytes(t[1]), EntryBytes(e));
}

// Each spill finds the first entry without an end line, moves nothing and adds room, so the
// counter stays 0 and the file empty.
TEST(SpillProcedures, TableGrowsWhenNothingCanBeMoved) {
  TempDir dir;
  auto rs = NewRunState();
  rs->names.inputName = "MAIN.PRG";
  // With the listing off no definition gets its end line while the main file is read.
  for (int i = 1; i <= 450; ++i) {
    rs->source.lineText = "PROCEDURE Proc" + std::to_string(i);
    rs->counters.lineNumber = i;
    RecordProcedure(*rs);
  }
  EXPECT_EQ(rs->counters.procTableCount, 450);
  EXPECT_EQ(rs->counters.procSpillCount, 0);
  EXPECT_EQ(RecordFileBytes(rs->index.procOverflowFile), "");
  for (int i = 1; i <= 450; ++i)
    EXPECT_EQ(rs->index.procTable[size_t(i)].name.str(), Padded32("Proc" + std::to_string(i)));
}

TEST(SpillProcedures, TableThatFreesEntriesKeepsItsSize) {
  TempDir dir;
  auto rs = NewRunState();
  rs->names.inputName = "MAIN.PRG";
  for (int i = 1; i <= 600; ++i) {
    rs->source.lineText = "PROCEDURE Proc" + std::to_string(i);
    rs->counters.lineNumber = 2 * i;
    RecordProcedure(*rs);
    rs->names.currentProcName = "Proc" + std::to_string(i);
    // The end is recorded before the next procedure begins, so a spill finds completed entries to
    // move.
    rs->counters.lineNumber = 2 * i + 3;
    RecordProcedureEnd(*rs);
  }
  // 200 entries and the work record at 0: the table never had to grow.
  EXPECT_EQ(rs->index.procTable.size(), 201u);
  // Each procedure is either on file or still in the table, so none is lost or doubled.
  EXPECT_EQ(rs->counters.procSpillCount + rs->counters.procTableCount, 600);
}

TEST(SpillIncludes, WarningOnRow25AndToneOnlyAtTheFirstSpill) {
  TempDir dir;
  auto rs = NewRunState();
  int count = 0;
  SpillIncludes(*rs, count);  // moves nothing, and is still the first spill
  // The warning is 77 characters long; the rest of the row is not compared.
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 25).substr(0, 77), kWarning);
  int bells = rs->machine.console.bells;
  EXPECT_GT(bells, 0);
  SpillProcedures(*rs, count);
  // The include spill has already set entrySpillSeen, so the procedure spill repeats the warning
  // without the tone.
  EXPECT_EQ(rs->machine.console.bells, bells);
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 25).substr(0, 77), kWarning);
}

TEST(SpillProcedures, NoToneAfterAVariablesSpill) {
  TempDir dir;
  auto rs = NewRunState();
  // This flag alone makes the spill count as a later one, although both entry counters are still
  // 0.
  rs->xref.overflowHasData = true;
  int bells = rs->machine.console.bells;
  int count = 0;
  SpillProcedures(*rs, count);
  EXPECT_EQ(rs->machine.console.bells, bells);
}

}  // namespace
