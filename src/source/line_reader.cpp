// The character cursor over the source (not built yet: delivers the end of input at once).
#include "source/line_reader.h"

#include "run/run_state.h"

void NextChar(RunState& rs) { rs.flags.inputEnded = true; }
void SkipRestOfLine(RunState& rs) { NextChar(rs); }
void ResetStatementFlags(RunState&) {}
