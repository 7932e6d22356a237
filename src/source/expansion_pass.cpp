// The expansion pass: after the main file every recorded called file is listed in turn, framed
// by a beginning line and an end line, and scanned like the main file.
#include "source/expansion_pass.h"

#include "common/abort_key.h"
#include "common/progress.h"
#include "common/run_services.h"
#include "common/status_rows.h"
#include "index/entry_fields.h"
#include "index/index_state.h"
#include "listing/listing_line.h"
#include "listing/trim.h"
#include "platform/dos_file.h"
#include "platform/format.h"
#include "source/called_files.h"
#include "source/statement_scanner.h"
#include "state/run_state.h"

namespace {

void ShowIncludeName(RunState& rs) {
  if (!rs.progress->Shown()) return;
  rs.progress->ShowStep(kIncludeNameColumn,
                        "Include File Name: " + PadLeft(rs.names.includeName, 12));
}

void WriteBeginningLine(RunState& rs) {
  Line kept = rs.source.pendingLine;
  std::vector<EmphasisSpan> emphasis = std::move(rs.source.emphasis);
  rs.source.emphasis.clear();
  rs.source.pendingLine = "*** Beginning of Include File:  " + rs.names.includeName.str() + " ***";
  WriteListingLine(rs, ListingLineKind::fileBegin);
  rs.source.pendingLine = kept;
  rs.source.emphasis = std::move(emphasis);
  rs.counters.lineNumber += 1;
}

// Lists one called file.
void ListCalledFile(RunState& rs, int& k) {
  Line name = TrimBlanks(rs.index.includeTable[size_t(k)].name);
  if (CalledFilePath(rs, name.view()).empty()) return;  // looked for again: still inside
  rs.index.includeTable[size_t(k)].beginLine = LineField(rs.counters.lineNumber);
  rs.names.includeName = name;
  ShowIncludeName(rs);
  if (rs.map.on) MapBeginFile(rs.map, name.view());
  WriteBeginningLine(rs);

  OpenInputFile(rs, rs.files.includeFile, ProgramPath(rs, rs.names.includeName));
  rs.flags.inputEnded = false;
  rs.flags.inIncludeFile = true;
  // The called file starts clean: nothing of the previous line is delivered again.
  rs.source.lineText = "";
  rs.source.curChar = ' ';

  int spilledBefore = rs.counters.includeSpillCount;
  ScanStatements(rs);
  // A spill while the file was read moved the listed entries before it out of the table and
  // moved this entry down by as many places.
  k -= rs.counters.includeSpillCount - spilledBefore;
  rs.index.includeTable[size_t(k)].endLine = LineField(rs.counters.lineNumber - 2);
}

}  // namespace

void ExpandIncludes(RunState& rs) {
  for (int k = 1; k <= rs.counters.includeCount; ++k) {
    PollAbortKey(rs);
    ListCalledFile(rs, k);
  }
}
