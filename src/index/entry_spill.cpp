// Moving the completed entries of the procedure or include table to the end of its overflow
// file of ProcEntry records, and compacting the table. A table from which nothing can be moved
// grows in memory, so no entry is ever lost.
#include "index/entry_spill.h"

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/run_services.h"
#include "index/entry_fields.h"
#include "index/index_state.h"
#include "platform/dos_file.h"
#include "state/run_state.h"

namespace {

// The tone sounds at the first spill of the run only, also when that spill moved nothing.
void WarnOfSpill(RunState& rs) {
  bool firstSpill = !rs.xref.overflowHasData && rs.counters.procSpillCount == 0 &&
                    rs.counters.includeSpillCount == 0 && !rs.index.entrySpillSeen;
  rs.index.entrySpillSeen = true;
  rs.progress->WarnOfSpill(firstSpill);
}

// The first spill of the run that moves records makes the run's own file; later ones append.
void OpenAtEnd(RecordFile& file, std::string_view name, int spillCounter) {
  if (spillCounter == 0 || !RecordFileIsOpen(file))
    CreatePrivateRecordFile(file, name, sizeof(ProcEntry));
  SeekRecord(file, RecordCount(file));
}

// Appends the leading entries that have an end line; stops at the first that has none. Returns
// how many were moved.
int MoveCompletedEntries(RunState& rs, RecordFile& file, EntryTable& table, int count,
                         int& spillCounter, NameSet& movedNames) {
  const EntryTable& entries = table;
  int moved = 0;
  for (int i = 1; i <= count && !entries[size_t(i)].endLine.empty(); ++i) {
    ProcEntry& entry = table[size_t(i)];
    movedNames.insert(ComparableName(rs, entry.name).str());
    WriteRecord(file, &entry);
    entry = ProcEntry{};
    MarkDone(entry);
    ++spillCounter;
    ++moved;
  }
  return moved;
}

// Moves the entries kept to the front in their order; the places left behind are cleared.
void Compact(RunState& rs, EntryTable& table, int& count) {
  const EntryTable& entries = table;  // read without marking the entries as written
  int kept = 0;
  for (int i = 1; i <= count; ++i) {
    PollAbortKey(rs);
    if (IsDone(entries[size_t(i)])) continue;
    ++kept;
    if (kept != i) table[size_t(kept)] = table[size_t(i)];
  }
  for (int i = kept + 1; i <= count; ++i) table[size_t(i)] = ProcEntry{};
  count = kept;
}

void SpillEntries(RunState& rs, EntryTable& table, int& count, RecordFile& file,
                  std::string_view fileName, int& spillCounter, NameSet& movedNames, int growth) {
  WarnOfSpill(rs);
  OpenAtEnd(file, fileName, spillCounter);
  // Only the entries just moved are done: with none moved there is nothing to compact (a table
  // of entries none of which can move yet would otherwise be walked at each spill).
  if (MoveCompletedEntries(rs, file, table, count, spillCounter, movedNames) > 0)
    Compact(rs, table, count);
  if (count >= TableCapacity(table)) MakeRoom(table, count + 1, growth);
}

}  // namespace

void SpillProcedures(RunState& rs, int& count) {
  SpillEntries(rs, rs.index.procTable, count, rs.index.procOverflowFile, rs.names.procOverflowName,
               rs.counters.procSpillCount, rs.index.procOverflowNames, kProcTableLimit);
}

void SpillIncludes(RunState& rs, int& count) {
  SpillEntries(rs, rs.index.includeTable, count, rs.index.includeOverflowFile,
               rs.names.incOverflowName, rs.counters.includeSpillCount,
               rs.index.includeOverflowNames, kIncludeTableLimit);
}
