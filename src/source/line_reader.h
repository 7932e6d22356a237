// The character cursor over the source: delivers one upper-cased character at a time, fetching,
// numbering, classifying and handing on lines, and keeping the status line.
#pragma once

#include "common/abort_key.h"
#include "run/run_state.h"

// The rest of NextChar: the blank after the line's end, or the next line.
void NextCharPastLine(RunState& rs);

// Inline because it runs for every character scanned; the end of a line is out of line. The
// abort key is asked once for each line read, not here.
inline void NextChar(RunState& rs) {
  SourceState& src = rs.source;
  if (src.curCol > src.lineText.length()) return NextCharPastLine(rs);
  uint8_t c = src.lineText.at(src.curCol);
  src.curChar = UpcaseAscii(c);
  src.curCol += 1;
}
void SkipRestOfLine(RunState& rs);
void ResetStatementFlags(RunState& rs);
