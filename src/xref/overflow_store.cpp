// The variables overflow file: when memory runs short the whole variable table is written to
// it, merged with what earlier spills stored there, and the table is emptied.
#include "xref/overflow_store.h"

#include <cmath>

#include "common/abort_key.h"
#include "common/status_rows.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "run/run_state.h"
#include "xref/variable_slot.h"

namespace {

constexpr std::string_view kContinuationName("\0", 1);

OverflowRecord NewFileHeader() {
  OverflowRecord h;
  h.name = "~Record Zero";
  for (RefText& f : h.lineFields) f = "00000";
  SetRecordNumber(h.moreRefs, 1);
  SetRecordNumber(h.nextName, 0);
  return h;
}

// The first spill of a run starts the run's own file; later ones add to it, still open.
void OpenVariablesFile(RunState& rs) {
  XrefState& x = rs.xref;
  if (x.overflowHasData && RecordFileIsOpen(x.overflowFile)) return;
  CreatePrivateRecordFile(x.overflowFile, rs.names.varOverflowName.view(), kOverflowRecordBytes);
  WriteOverflowRecord(rs, 0, NewFileHeader());
  x.nextFree = 1;
  x.lastHeadRecord = 0;
  x.storedNames.clear();
  x.storedByName.clear();
}

// Record numbers are 32-bit fields: a spill that would need a number above the largest (the
// header keeps the number after the last record written) ends the run before anything is
// written. A disk fills long before.
void CheckRecordRoom(RunState& rs, const std::vector<int>& order) {
  long needed = 0;
  for (int slot : order) needed += BlockCount(rs.xref.slots[size_t(slot)]);
  long nextFree = rs.xref.overflowHasData ? rs.xref.nextFree : 1;
  if (nextFree + needed > kLastRecordNumber)
    RaiseRuntimeError(201, "the variables overflow file would need more than 2147483647 records",
                      rs.names.varOverflowName.view());
}

bool FirstSpillOfRun(const RunState& rs) {
  return !rs.xref.overflowHasData && rs.counters.procSpillCount == 0 &&
         rs.counters.includeSpillCount == 0;
}

}  // namespace

RefText LineFieldText(double line) {
  std::string text = FormatCount(std::fabs(line), 5);
  text += line < 0 ? '*' : ' ';
  return RefText(text);
}

OverflowRecord EmptyOverflowRecord() {
  OverflowRecord r;
  for (RefText& f : r.lineFields) f = kEmptyLineField;
  return r;
}

void ReadOverflowRecord(RunState& rs, int record, OverflowRecord& r) {
  SeekRecord(rs.xref.overflowFile, record);
  ReadRecord(rs.xref.overflowFile, &r);
}

void WriteOverflowRecord(RunState& rs, int record, const OverflowRecord& r) {
  SeekRecord(rs.xref.overflowFile, record);
  WriteRecord(rs.xref.overflowFile, &r);
}

namespace {

void SpillEntry(RunState& rs, int slotNumber) {
  XrefState& x = rs.xref;
  const VariableSlot& slot = x.slots[size_t(slotNumber)];
  const std::string name(SlotName(slot));
  OverflowRecord r = EmptyOverflowRecord();
  int nextFree = x.nextFree;

  // A name stored before gets continuation records behind its last record; a new name is
  // linked behind the last head record.
  auto known = x.storedByName.find(name);
  const bool storedBefore = known != x.storedByName.end();
  int entry = storedBefore ? known->second : int(x.storedNames.size());
  OverflowRecord linked;
  if (storedBefore) {
    int last = x.storedNames[size_t(entry)].lastRecord;
    ReadOverflowRecord(rs, last, linked);
    SetRecordNumber(linked.moreRefs, nextFree);
    WriteOverflowRecord(rs, last, linked);
  } else {
    ReadOverflowRecord(rs, x.lastHeadRecord, linked);
    SetRecordNumber(linked.nextName, nextFree);
    WriteOverflowRecord(rs, x.lastHeadRecord, linked);
  }

  if (nextFree == 0) nextFree = 1;
  SeekRecord(x.overflowFile, nextFree);
  int record = nextFree;
  if (storedBefore) {
    r.name = kContinuationName;
  } else {
    r.name = name;
    x.lastHeadRecord = nextFree;
    x.storedByName.emplace(name, entry);
    x.storedNames.push_back(StoredName{Word(name), nextFree, nextFree, false});
  }

  // Five references to a record, in the order they were made.
  const int total = ReferenceCount(slot);
  int field = 0, done = 0;
  for (const ReferenceBlock* b = slot.firstBlock; b; b = NextBlock(slot, b)) {
    for (int e = 0; e < BlockEntries(slot, b); ++e) {
      PollAbortKey(rs);
      r.lineFields[field++] = LineFieldText(b->lines[e]);
      ++done;
      if (field == kRefsPerBlock && done < total) {
        ++nextFree;
        SetRecordNumber(r.moreRefs, nextFree);
        SetRecordNumber(r.nextName, 0);
        WriteRecord(x.overflowFile, &r);
        r = EmptyOverflowRecord();
        r.name = kContinuationName;
        record = nextFree;
        field = 0;
      }
    }
  }
  SetRecordNumber(r.moreRefs, 0);
  SetRecordNumber(r.nextName, 0);
  WriteRecord(x.overflowFile, &r);
  x.storedNames[size_t(entry)].lastRecord = record;

  // The header, written from the same buffer, keeps where the next spill goes on.
  nextFree = record + 1;
  x.nextFree = nextFree;
  SetRecordNumber(r.moreRefs, nextFree);
  SetRecordNumber(r.nextName, x.lastHeadRecord);
  WriteOverflowRecord(rs, 0, r);
}

}  // namespace

void StoreVariables(RunState& rs, const std::vector<int>& order) {
  XrefState& x = rs.xref;
  CheckRecordRoom(rs, order);
  bool firstSpill = FirstSpillOfRun(rs);
  OpenVariablesFile(rs);
  ShowSpillWarning(rs, firstSpill);

  // The names go out in ascending byte order.
  for (int slot : order) {
    PollAbortKey(rs);
    SpillEntry(rs, slot);
  }
  x.overflowHasData = true;
}
