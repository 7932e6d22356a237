// The alphabetic index of one kind of entry (functions, procedures or called files), sorted by
// name, then begin line, then end line, over the table and its overflow file. The entries
// written are consumed: they take the done mark where they lie.
#include "index/alphabetic_index.h"

#include <algorithm>
#include <vector>

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "index/entry_fields.h"
#include "index/index_state.h"
#include "listing/page_layout.h"
#include "listing/trim.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "platform/io_error.h"
#include "state/run_state.h"

namespace {

// Positions 1..memCount are table entries; the positions after them are the records of the
// overflow file, in order.
struct EntrySequence {
  RunState& rs;
  int memCount;
  int fileCount = 0;
  RecordFile& file;
};

ProcEntry ReadPosition(EntrySequence& seq, int p) {
  if (p <= seq.memCount) return seq.rs.index.procTable[size_t(p)];
  ProcEntry& work = seq.rs.index.procTable[0];
  SeekRecord(seq.file, p - seq.memCount - 1);
  ReadRecord(seq.file, &work);
  return work;
}

void WritePosition(EntrySequence& seq, int p, const ProcEntry& entry) {
  if (p <= seq.memCount) {
    seq.rs.index.procTable[size_t(p)] = entry;
    return;
  }
  ProcEntry& work = seq.rs.index.procTable[0];
  work = entry;
  SeekRecord(seq.file, p - seq.memCount - 1);
  WriteRecord(seq.file, &work);
}

bool ComesBefore(const ProcEntry& a, const ProcEntry& b) {
  if (int c = CompareBytes(a.name, b.name)) return c < 0;
  if (int c = CompareLineFields(a.beginLine, b.beginLine)) return c < 0;
  return CompareLineFields(a.endLine, b.endLine) < 0;
}

struct AlphabeticList {
  char kind;
  std::string_view label;
  bool wide;  // lineWidth 78 or more
};

void WriteLine(RunState& rs, std::string_view text = {}) {
  TextWriteLine(rs.files.listingFile, text);
}

std::string ListTitle(const AlphabeticList& list, std::string_view tail) {
  std::string title = list.wide ? "        Alphabetic Sort of " : "Alphabetic Sort of ";
  return title + std::string(list.label) + std::string(tail);
}

std::string ColumnHeading(RunState& rs, const AlphabeticList& list) {
  std::string heading = list.wide ? "      Begin Line  End Line     " : "Begin Line  End Line     ";
  heading += PadRight(std::string(list.label) + " Name  ", LongestIndexName(rs) + 3);
  if (list.kind == 'F' || list.kind == 'P') heading += "Listing File";
  return heading;
}

void StartListPage(RunState& rs, const AlphabeticList& list) {
  if (rs.index.subNotePending) {
    WriteLine(rs);
    TextWrite(rs.files.listingFile,
              list.wide
                  ? " * Sub = Procedure or Function nested inside of another Procedure or Function"
                  : " * Sub = Proc or Func nested inside of another Procedure or Function");
    rs.index.subNotePending = false;
  }
  ++rs.page.xrefPage;
  NewPage(rs);
}

void WriteListHeading(RunState& rs, const AlphabeticList& list) {
  WriteLine(rs);
  if (!rs.options.suppressPaging) rs.page.line += 4;
  WriteLine(rs, ListTitle(list, "s"));
  WriteLine(rs, ColumnHeading(rs, list));
  WriteLine(rs);
  if (list.kind == 'I')
    rs.progress->ShowStep(1, "Writing Includes");
  else
    rs.progress->ShowStep(1, "Writing " + std::string(list.label) + "s     ");
}

void WriteContinuationHeading(RunState& rs, const AlphabeticList& list) {
  WriteLine(rs, ListTitle(list, "s  (cont.)"));
  WriteLine(rs, ColumnHeading(rs, list));
  WriteLine(rs);
  if (!rs.options.suppressPaging) rs.page.line += 3;
}

void ShowName(RunState& rs, const ProcEntry& entry) {
  if (!rs.progress->Shown()) return;
  // The rest of the row holds 61 columns.
  rs.progress->ShowStep(kEntryNameColumn, entry.name.view().substr(0, kScreenColumns - 19));
}

void WriteIndexLine(RunState& rs, const AlphabeticList& list, const ProcEntry& entry) {
  int nameWidth = std::max(LongestIndexName(rs) + 3, 15);
  std::string line = Blanks(list.wide ? 9 : 0);
  line += PadLeft(entry.beginLine, 5) + Blanks(6) + PadLeft(entry.endLine, 5) + Blanks(6);
  line += PadRight(TrimRightView(entry.name), nameWidth);
  line += PadRight(TrimRightView(entry.fileName), 12);
  WriteLine(rs, line);
  if (rs.map.on) {
    MapIndexList which = list.kind == 'F'   ? MapIndexList::alphabeticFunctions
                         : list.kind == 'P' ? MapIndexList::alphabeticProcedures
                                            : MapIndexList::alphabeticFiles;
    MapIndexRowWritten(rs.map, which, entry.name.view(), entry.fileName.view(),
                       std::string_view(&list.kind, 1), entry.beginLine.view(),
                       entry.endLine.view(), false);
  }
}

// Reads the entries of the wanted kind with their positions, sorted; the positions stay in
// their order, so the k-th position receives the k-th entry, as a sort by exchange leaves them.
void CollectEntries(EntrySequence& seq, char kind, std::vector<int>& positions,
                    std::vector<ProcEntry>& entries) {
  int n = seq.memCount + seq.fileCount;
  for (int p = 1; p <= n; ++p) {
    PollAbortKey(seq.rs);
    ProcEntry entry = ReadPosition(seq, p);
    if (!HasKind(entry, kind)) continue;
    positions.push_back(p);
    entries.push_back(entry);
  }
  std::stable_sort(entries.begin(), entries.end(), ComesBefore);
}

// The entry takes the done mark where it now lies; a record of the overflow file also loses
// its line numbers and file name.
void Consume(EntrySequence& seq, int p, ProcEntry entry) {
  MarkDone(entry);
  if (p > seq.memCount) {
    entry.beginLine = "";
    entry.endLine = "";
    entry.fileName = "";
  }
  WritePosition(seq, p, entry);
}

void WriteSortedEntries(EntrySequence& seq, const AlphabeticList& list, int& written) {
  RunState& rs = seq.rs;
  std::vector<int> positions;
  std::vector<ProcEntry> entries;
  CollectEntries(seq, list.kind, positions, entries);
  for (size_t i = 0; i < entries.size(); ++i) {
    PollAbortKey(rs);
    if (i == 0) WriteListHeading(rs, list);
    Consume(seq, positions[i], entries[i]);
    ShowName(rs, entries[i]);
    WriteIndexLine(rs, list, entries[i]);
    ++written;
    if (!rs.options.suppressPaging) ++rs.page.line;
    // With page length 0 there are no pages to fill.
    if (rs.options.pageLength > 0 && rs.page.line >= rs.options.pageLength) {
      ++rs.page.xrefPage;
      NewPage(rs);
      WriteContinuationHeading(rs, list);
    }
  }
}

}  // namespace

void WriteAlphabeticIndex(RunState& rs, char wantedKind, std::string_view label, int fileCount,
                          int memCount, RecordFile& overflowFile, int& written) {
  written = 0;
  AlphabeticList list{wantedKind, label, rs.page.width >= 78};
  EntrySequence seq{rs, memCount, 0, overflowFile};
  if (RecordFileIsOpen(seq.file)) {
    seq.fileCount = int(std::min<long>(fileCount, RecordCount(seq.file)));
  }

  const RunOptions& o = rs.options;
  int n = memCount + fileCount;
  int pageLine = rs.page.line;
  if (n + pageLine + 7 > o.pageLength &&
      (wantedKind == 'I' || pageLine > o.pageLength - o.pageLength / 4))
    StartListPage(rs, list);

  WriteSortedEntries(seq, list, written);
}
