// The numeric index: the entries in the order they were recorded (overflow file first, then
// the table), an entry that begins inside the previous one marked "Sub", and a footnote at the
// foot of every page the list fills.
#include "index/numeric_index.h"

#include <algorithm>

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "index/entry_fields.h"
#include "index/index_state.h"
#include "listing/page_layout.h"
#include "listing/page_titles.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "state/run_state.h"

namespace {

// Writes one list, of procedures and functions together or of include files, as rows of the
// listing. WriteNumericIndex decides on a new page, writes the heading, then passes the overflow
// records and the table's entries one by one through WriteEntry. A single NumericList serves all
// the rows, and its lastEndLine carries over from file to table, so entries must arrive in the
// order they were recorded. Each row also moves the line count in rs.page unless paging is
// suppressed, and a full page brings the footnote and a repeated heading.
struct NumericList {
  char kind;
  bool wide;  // lineWidth 78 or more
  LineNumberText lastEndLine = "    0";
};

void WriteText(RunState& rs, std::string_view text) {
  TextWrite(rs.files.listingFile, text);
}
void WriteLine(RunState& rs, std::string_view text = {}) {
  TextWriteLine(rs.files.listingFile, text);
}

std::string ListTitle(const NumericList& list) {
  if (list.kind == 'F')
    return list.wide ? "        Numeric Sort of Functions And Procedures"
                     : "    Numeric Sort of Functions And Procedures";
  return list.wide ? "        Numeric Sort of Include Files" : "  Numeric Sort of Include Files";
}

std::string ContinuedTitle(const NumericList& list) {
  if (list.kind == 'F')
    return list.wide ? "        Numeric Sort of Functions And Procedures  (cont.)"
                     : "Numeric Sort of Functions And Procedures  (cont.)";
  return list.wide ? "        Numeric Sort of Include Files (cont.)"
                   : "Numeric Sort of Include Files (cont.)";
}

std::string ColumnHeading(RunState& rs, const NumericList& list, std::string_view nameWord) {
  std::string heading = list.wide ? "      Begin Line  End Line  " : "Begin Line  End Line  ";
  // Both callers get the same width, so the blanks in "Name  " do not show: with a longest name of
  // 5, either word fills 8 characters.
  heading += PadRight(nameWord, LongestIndexName(rs) + 3);
  if (list.kind == 'F')
    heading += list.wide ? "Listing File  Function/Procedure" : "Listing File  Func/Proc";
  return heading;
}

std::string Footnote(const NumericList& list) {
  if (list.kind == 'I') return " * Sub = Include File nested inside of another Include File.";
  return list.wide
             ? " * Sub = Procedure or Function nested inside of another Procedure or Function."
             : " * Sub = Procedure or Function nested inside of another Proc or Func.";
}

// Trailing blanks off, but an all-blank text keeps one blank.
std::string TrimTrailingLeavingOne(std::string_view text) {
  while (text.size() > 1 && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

std::string KindText(const ProcEntry& entry, bool wide) {
  if (entry.kind == "P") return wide ? "  Procedure" : "  Proc";
  if (entry.kind == "F") return wide ? "  Function " : "  Func";
  return {};
}

void ContinueOnNewPage(RunState& rs, const NumericList& list) {
  ++rs.page.xrefPage;
  WriteLine(rs);
  // The footnote has no line end, so the output of NewPage follows straight on it. It is written
  // whether or not a row was marked "Sub".
  WriteText(rs, Footnote(list));
  NewPage(rs);
  if (!rs.options.suppressPaging) rs.page.line += 4;
  WriteLine(rs, ContinuedTitle(list));
  WriteLine(rs, ColumnHeading(rs, list, "Name"));
  WriteLine(rs);
}

void WriteNumericLine(RunState& rs, NumericList& list, const ProcEntry& entry) {
  int nameWidth = std::max(LongestIndexName(rs) + 3, 15);
  // A wide row reaches the name after 9 + 5 + 6 + 5 + 3 = 28 characters, the length of the wide
  // line headings.
  std::string line = Blanks(list.wide ? 9 : 2);
  line += PadLeft(entry.beginLine, 5) + Blanks(6) + PadLeft(entry.endLine, 5) + Blanks(3);
  line += PadRight(TrimTrailingLeavingOne(entry.name), nameWidth);
  line += PadRight(TrimTrailingLeavingOne(entry.fileName), 12);
  line += KindText(entry, list.wide);
  // An entry marked "Sub" leaves lastEndLine alone: after 12 to 40, both 20 to 30 and 32 to 35 are
  // "Sub", because 32 is still compared with 40, not with 30.
  bool sub = CompareLineFields(entry.beginLine, list.lastEndLine) < 0;
  if (sub) {
    rs.index.subNotePending = true;
    line += list.wide ? "  Sub" : " Sub";
  } else {
    list.lastEndLine = entry.endLine;
  }
  if (rs.map.on)
    MapIndexRowWritten(
        rs.map, list.kind == 'F' ? MapIndexList::numericProcedures : MapIndexList::numericFiles,
        entry.name.view(), entry.fileName.view(), entry.kind.view(), entry.beginLine.view(),
        entry.endLine.view(), sub);
  WriteLine(rs, line);
  if (!rs.options.suppressPaging) ++rs.page.line;
  // With page length 0 there are no pages to fill.
  if (rs.options.pageLength > 0 && rs.page.line >= rs.options.pageLength)
    ContinueOnNewPage(rs, list);
}

void ShowEntry(RunState& rs, const NumericList& list, const ProcEntry& entry) {
  Progress& progress = *rs.progress;
  if (!progress.Shown()) return;
  progress.ShowClock();
  progress.ShowStep(1, list.kind == 'F' ? "Numerical Funcs & Procs " : "Numerical Include Files ");
  progress.ShowStep(kNumericNameColumn, entry.name.view());
}

void WriteEntry(RunState& rs, NumericList& list, const ProcEntry& entry) {
  ShowEntry(rs, list, entry);
  WriteNumericLine(rs, list, entry);
}

void WriteListHeading(RunState& rs, const NumericList& list) {
  WriteLine(rs);
  WriteLine(rs, ListTitle(list));
  if (!rs.options.suppressPaging) rs.page.line += 4;
  WriteLine(rs, ColumnHeading(rs, list, "Name  "));
  WriteLine(rs);
}

void WriteOverflowEntries(RunState& rs, NumericList& list, int fileCount, RecordFile& file) {
  if (fileCount <= 0 || !RecordFileIsOpen(file)) return;
  SeekRecord(file, 0);
  // The smaller count keeps the loop from reading past the end of the file.
  long records = std::min<long>(fileCount, RecordCount(file));
  ProcEntry entry;
  for (long r = 0; r < records; ++r) {
    PollAbortKey(rs);
    ReadRecord(file, &entry);
    WriteEntry(rs, list, entry);
  }
}

}  // namespace

void WriteNumericIndex(RunState& rs, char wantedKind, int fileCount, int memCount,
                       RecordFile& overflowFile) {
  const RunOptions& o = rs.options;
  NumericList list{wantedKind, rs.page.width >= 78};
  // This stands before the test of memCount, so the title changes even when no list is written.
  if (wantedKind == 'I') rs.names.pageTitle = kIncludesTitle;
  if (memCount <= 0) return;

  PageState& page = rs.page;
  if (page.line + memCount + fileCount + 6 > o.pageLength ||
      page.line > o.pageLength - o.pageLength / 4) {
    ++page.xrefPage;
    NewPage(rs);
  }
  WriteListHeading(rs, list);

  WriteOverflowEntries(rs, list, fileCount, overflowFile);
  for (int i = 1; i <= memCount; ++i) {
    PollAbortKey(rs);
    // Include entries come from procTable too, where WriteIncludeIndexes copies them first. As rs
    // is not const, this operator[] notes an indexed entry as reached for writing, and the next
    // FindName hashes its name again.
    WriteEntry(rs, list, rs.index.procTable[size_t(i)]);
    PollAbortKey(rs);
  }
}
