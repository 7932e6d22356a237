// The character cursor over the source: delivers one upper-cased character at a time, fetching,
// numbering, classifying and handing on lines, and keeping the status line.
#pragma once

#include "common/abort_key.h"
#include "state/run_state.h"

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
// Skips what is left of the current line (a comment): the next character is its end blank.
void SkipRestOfLine(RunState& rs);
// Clears the per-line statement flags (DO, SET, SET PROCEDURE, the case arm) for a new line.
void ResetStatementFlags(RunState& rs);
