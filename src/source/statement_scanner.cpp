// The statement scanner (not built yet: reads to the end of the input).
#include "source/statement_scanner.h"

#include "run/run_state.h"
#include "source/line_reader.h"

void ScanStatements(RunState& rs) {
  while (!rs.flags.inputEnded && !rs.flags.abortRequested) NextChar(rs);
}
void ScanWord(RunState& rs) { NextChar(rs); }
