// The cross-reference report: the names of memory and of the overflow file merged in byte
// order, each with its line numbers in rows, "*" after references made outside every block.
#include "xref/cross_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "listing/page_layout.h"
#include "platform/console.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "state/run_state.h"
#include "xref/name_order.h"
#include "xref/overflow_store.h"
#include "xref/variable_table.h"

namespace {

constexpr uint8_t kHeaderMarker = 254;
constexpr char kReportedMark = '~';

void Write(RunState& rs, std::string_view text) {
  TextWrite(rs.files.listingFile, text);
}

void ShowVariable(RunState& rs, std::string_view name) {
  if (!rs.progress->Shown()) return;
  rs.progress->ShowClock();
  rs.progress->ShowStep(kVariableColumn, name);
}

// Five blanks, the name and its fill blanks (counted with `fillLength` characters).
void StartName(RunState& rs, std::string_view name, int fillLength) {
  PollAbortKey(rs);  // once for each row of the report
  TextWriteBlanks(rs.files.listingFile, 5);
  Write(rs, name);
  TextWriteBlanks(rs.files.listingFile, rs.xref.longestName + 1 - fillLength);
  ShowVariable(rs, name);
  if (rs.map.on) MapXrefName(rs.map, name);
  ++rs.counters.distinctVariables;
  rs.xref.rowCount = 0;
}

void EndRow(RunState& rs) {
  TextWriteLine(rs.files.listingFile);
  if (!rs.options.suppressPaging) ++rs.page.line;
  if (rs.page.line >= rs.options.pageLength) XrefPageBreak(rs);
}

void RowBreak(RunState& rs) {
  rs.xref.rowCount = 0;
  EndRow(rs);
  PollAbortKey(rs);
  TextWriteBlanks(rs.files.listingFile, 5 + rs.xref.longestName + 1);
}

// A reference of the table as the report shows it: its line number in five columns (more when
// it is wider), then "*" for one made outside every block or a blank. One write for both.
void WriteReference(RunState& rs, double line) {
  const char marker = line < 0 ? '*' : ' ';
  char cell[17];
  char* end = cell + 16;
  if (const size_t count = WholeLineDigits(std::fabs(line), end)) {
    const size_t width = count < 5 ? 5 : count;
    std::memset(end - width, ' ', width - count);
    *end = marker;
    TextWrite(rs.files.listingFile, std::string_view(end - width, width + 1));
    return;
  }
  char digits[64];
  const std::string_view number = CountDigits(std::fabs(line), digits);
  if (number.size() < 5) TextWriteBlanks(rs.files.listingFile, 5 - int(number.size()));
  TextWrite(rs.files.listingFile, number);
  TextWriteChar(rs.files.listingFile, marker);
}

// References coded as in the log (none of them wide) as WriteReference puts them, composed in
// the buffer where the output takes text as it is. Each takes at most 12 bytes. A line 0
// carries no "*".
char* PutReferences(char* p, const uint32_t* codes, size_t count) {
  for (const uint32_t* end = codes + count; codes < end; ++codes) {
    const uint32_t line = *codes >> 1;
    const char marker = (*codes & 1) && line != 0 ? '*' : ' ';
    p = line < 100000 ? PutFiveColumns(p, line) : PutLineNumber(p, line);
    *p++ = marker;
  }
  return p;
}

// How many references of a row can follow the one just counted before the row is full: none
// when it is, any number when the row can never be full (a count past refsPerRow).
size_t RoomLeftInRow(const XrefState& x) {
  if (x.rowCount < x.refsPerRow) return size_t(x.refsPerRow - x.rowCount);
  return x.rowCount == x.refsPerRow ? 0 : SIZE_MAX;
}

// Starts a new row when this one is full, and counts the number about to be written.
void MakeRoomForNumber(RunState& rs) {
  if (rs.xref.rowCount == rs.xref.refsPerRow) RowBreak(rs);
  ++rs.xref.rowCount;
}

// Record `record` of the variables overflow file, read in place. The record after it in the
// file most often holds the next names' references from the same spill, so its fields are
// fetched ahead.
const OverflowRecord* ReadStoredRecord(RecordFile& file, int record) {
  const auto* r = static_cast<const OverflowRecord*>(ReadRecordInPlace(file, record));
  PrefetchRecordPart(file, record + 1, offsetof(OverflowRecord, lineFields));
  PrefetchRecordPart(file, record + 1, offsetof(OverflowRecord, moreRefs));
  return r;
}

bool IsReported(std::string_view name) {
  return !name.empty() && name[0] == kReportedMark;
}

// Opens the file for the report and orders its head records by name.
void OpenStoredNames(RunState& rs) {
  XrefState& x = rs.xref;
  ReadOverflowRecord(rs.xref.overflowFile, 0, x.header);
  SetRecordNumber(x.header.moreRefs, 1);
  x.header.name = "~";
  WriteOverflowRecord(rs.xref.overflowFile, 0, x.header);

  x.storedOrder.clear();
  x.unreported = 0;
  for (StoredName& s : x.storedNames) {
    s.reported = IsReported(s.name.view());
    if (!s.reported) ++x.unreported;
  }
  for (size_t i = 0; i < x.storedNames.size(); ++i)
    if (!x.storedNames[i].reported) x.storedOrder.push_back(int(i));
  std::sort(x.storedOrder.begin(), x.storedOrder.end(), [&](int a, int b) {
    return CompareBytes(x.storedNames[size_t(a)].name.view(),
                        x.storedNames[size_t(b)].name.view()) < 0;
  });
  x.storedCursor = 0;
  x.searchStart = 0;
}

// The header keeps the first head record of the chain not yet reported.
void AdvanceSearchStart(RunState& rs) {
  XrefState& x = rs.xref;
  size_t start = x.searchStart;
  while (start < x.storedNames.size() && x.storedNames[start].reported) ++start;
  if (start == x.searchStart) return;
  x.searchStart = start;
  if (start < x.storedNames.size()) {
    SetRecordNumber(x.header.moreRefs, x.storedNames[start].headRecord);
    WriteOverflowRecord(rs.xref.overflowFile, 0, x.header);
  }
}

// Everything stored has been reported: the file goes (closing it removes it).
void DropOverflowFile(RunState& rs) {
  XrefState& x = rs.xref;
  CloseRecordFile(x.overflowFile);
  x.overflowHasData = false;
}

}  // namespace

void WriteCrossReference(RunState& rs) {
  XrefState& x = rs.xref;
  if (x.overflowHasData) OpenStoredNames(rs);
  x.refsPerRow = (rs.page.width - (x.longestName + 1)) / 6;
  if (rs.map.on) MapXrefBegins(rs.map, size_t(std::max(rs.counters.variableUses, 0L)));

  {
    ReferencesByName table = GroupReferences(rs.xref);
    for (size_t k = 0; k < table.slots.size(); ++k) {
      HoldReferences(rs.xref, table, k);
      WriteMemoryVariable(rs, table, k);
    }
  }
  if (x.overflowHasData) {
    WriteStoredNamesUpTo(rs, nullptr);
    while (RecordFileIsOpen(x.overflowFile) && !AllStoredWritten(rs)) {
      WriteStoredNamesUpTo(rs, nullptr);
    }
  }
  if (RecordFileIsOpen(x.overflowFile)) CloseRecordFile(x.overflowFile);

  // The table is not used again.
  ArenaRelease(rs.machine.memory, x.heapMark);
  x.slots.assign(x.slots.size(), VariableSlot{});
  x.firstUsedSlot = kNoSlot;
  x.usedSlots = 0;
  x.entrySlots.clear();
  x.currentPool = nullptr;
}

void WriteMemoryVariable(RunState& rs, const ReferencesByName& table, size_t k) {
  XrefState& x = rs.xref;
  const VariableSlot& slot = x.slots[size_t(table.slots[k])];
  const Word name = SlotName(slot);
  x.rowCount = 0;
  bool rowOpen = false;
  if (x.overflowHasData) {
    rowOpen = WriteStoredNamesUpTo(rs, &name);
  }
  if (!rowOpen) StartName(rs, name.view(), name.length());

  TextWriter& out = rs.files.listingFile;
  const size_t held = table.first[table.from];  // the place of the first code held
  for (size_t i = table.first[k], end = table.first[k + 1]; i < end;) {
    MakeRoomForNumber(rs);
    // The run of references up to the end of the row (or of the name) that are not wide goes
    // into the buffer at once.
    size_t run = 1 + std::min(RoomLeftInRow(x), end - i - 1);
    run = std::min(run, size_t(256));
    const uint32_t* codes = table.lines.data() + (i - held);
    run = size_t(std::find(codes, codes + run, kWideLine) - codes);
    char* p = run > 0 ? TextRoomAsIs(out, 12 * run) : nullptr;
    if (!p) {
      const double line = ReferenceLine(table, i);
      WriteReference(rs, line);
      if (rs.map.on) MapXrefRef(rs.map, line, line < 0);
      ++i;
      continue;
    }
    TextCommit(out, PutReferences(p, codes, run));
    if (rs.map.on) MapXrefCodedRefs(rs.map, codes, run);
    x.rowCount += int(run - 1);
    i += run;
  }
  EndRow(rs);
}

bool WriteStoredNamesUpTo(RunState& rs, const Word* limit) {
  XrefState& x = rs.xref;
  x.rowCount = 0;
  for (;;) {
    AdvanceSearchStart(rs);
    if (x.unreported == 0) {
      DropOverflowFile(rs);
      return false;
    }
    while (x.storedNames[size_t(x.storedOrder[x.storedCursor])].reported) ++x.storedCursor;
    const StoredName& next = x.storedNames[size_t(x.storedOrder[x.storedCursor])];
    if (limit && CompareBytes(next.name.view(), limit->view()) > 0) return false;
    const bool equal = limit && next.name == *limit;
    WriteStoredVariable(rs, next.headRecord, limit);
    if (equal) return true;
  }
}

void WriteStoredVariable(RunState& rs, int headRecord, const Word* limit) {
  XrefState& x = rs.xref;
  RecordFile& file = x.overflowFile;
  // Which names are reported is kept in storedNames only: a mark in the head record would
  // dirty its block for no reader, since the file goes when the last name is reported.
  const OverflowRecord* r = ReadStoredRecord(file, headRecord);
  Word name = r->name;
  const int entry = FindStoredName(x, name.view());
  if (entry >= 0 && !x.storedNames[size_t(entry)].reported) {
    x.storedNames[size_t(entry)].reported = true;
    --x.unreported;
  }

  // A name carrying the marker is written without it; its fill blanks count it.
  Word shown = name;
  if (shown.at(1) == kHeaderMarker) shown.erase(1, 1);
  StartName(rs, shown.view(), name.length());

  for (;;) {
    for (const RefText& field : r->lineFields) {
      if (field == kEmptyLineField) continue;
      MakeRoomForNumber(rs);
      Write(rs, field.view());
      if (rs.map.on) MapXrefRefText(rs.map, field.view());
    }
    int more = GetRecordNumber(r->moreRefs);
    if (more <= 0) break;
    r = ReadStoredRecord(file, more);
  }
  if (!(limit && name == *limit)) EndRow(rs);
}

bool AllStoredWritten(RunState& rs) {
  if (!RecordFileIsOpen(rs.xref.overflowFile)) OverflowErrorExit(rs, 103);
  return rs.xref.unreported == 0;
}

void OverflowErrorExit(RunState& rs, int errorCode) {
  Console& c = rs.machine.console;
  ConsoleGotoXY(c, 1, kStepRow);
  ConsoleWriteLine(c);
  ConsoleWrite(c, "Error number " + std::to_string(errorCode) + " occured, ending program");
  ConsoleWriteLine(c);
  if (RecordFileIsOpen(rs.xref.overflowFile)) CloseRecordFile(rs.xref.overflowFile);
  if (WriterIsOpen(rs.files.listingFile)) CloseTextWriter(rs.files.listingFile);
  CloseTextReader(rs.files.sourceFile);
  throw RunEnd{0};
}

void XrefPageBreak(RunState& rs) {
  ++rs.page.xrefPage;
  TextWriteLine(rs.files.listingFile, "");
  if (rs.page.width > 80) Write(rs, Blanks((rs.page.width - 80) / 2));
  NewPage(rs);
}
