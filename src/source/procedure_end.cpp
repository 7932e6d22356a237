// The "End of Procedure " separator that the listing puts between two procedures: the
// separator line and an empty line, numbered like source lines, at the depths around them.
#include "source/procedure_end.h"

#include "index/proc_tables.h"
#include "listing/listing_line.h"
#include "state/run_state.h"

void WriteEndOfProcedure(RunState& rs, bool atFileEnd) {
  BlockState& block = rs.block;
  Line separator("End of Procedure ");
  separator.append(rs.names.currentProcName.view());
  rs.source.pendingLine = separator;
  // The separator has no emphasis; the scanned line's waits for that line.
  std::vector<EmphasisSpan> emphasis = std::move(rs.source.emphasis);
  rs.source.emphasis.clear();

  block.blockDepth -= 1;
  if (!atFileEnd) block.previousDepth = block.blockDepth - 1;
  WriteListingLine(rs, ListingLineKind::separator);
  rs.counters.lineNumber += 1;

  if (!atFileEnd) block.blockDepth -= 1;
  block.previousDepth = block.blockDepth;
  rs.source.pendingLine = "";
  WriteListingLine(rs, ListingLineKind::separator);
  block.previousDepth = block.blockDepth;
  rs.counters.lineNumber += 1;
  if (!atFileEnd) block.blockDepth += 1;

  RecordProcedureEnd(rs);
  rs.names.currentProcName = rs.names.nextProcName;
  rs.names.nextProcName = "";
  rs.counters.openProcedures -= 1;
  block.procedureEndPending = false;
  rs.source.emphasis = std::move(emphasis);
}

void EndProcedureAfterItsLine(RunState& rs) {
  // Without the listing no separator is written where a definition ends the one before it;
  // the levels and the count of open procedures those would have closed are closed here, so
  // that this end is the end of the procedure it is in, as it is when the listing is written.
  if (rs.block.procedureEndPending) {
    const int unwritten = rs.counters.openProcedures - 1;
    rs.block.blockDepth -= unwritten;
    rs.counters.openProcedures -= unwritten;
    rs.names.currentProcName = rs.names.nextProcName;
    rs.names.nextProcName = "";
    rs.block.procedureEndPending = false;
  }
  WriteEndOfProcedure(rs, true);
  rs.names.currentProcName = "";  // the next definition names the next separator
}
