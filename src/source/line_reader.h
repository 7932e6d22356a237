// The character cursor over the source: delivers one upper-cased character at a time, fetching,
// numbering, classifying and handing on lines, and keeping the status line.
#pragma once

struct RunState;

void NextChar(RunState& rs);
void SkipRestOfLine(RunState& rs);
void ResetStatementFlags(RunState& rs);
