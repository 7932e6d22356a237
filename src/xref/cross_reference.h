// The cross-reference report: every variable name in byte order with all its line numbers,
// merging the table in memory with the overflow file.
#pragma once

#include "platform/short_string.h"

struct RunState;

void WriteCrossReference(RunState& rs);
// One name of the table, preceded by the stored names that sort before it.
void WriteMemoryVariable(RunState& rs, int slot);
// Writes every unreported stored name up to `limit` (all of them when it is none). True when
// the last one written equals `limit`: its row is left open with xref.rowCount numbers on it.
bool WriteStoredNamesUpTo(RunState& rs, const Word* limit);
// One stored name with all its references; it is then marked reported in the file.
void WriteStoredVariable(RunState& rs, int headRecord, const Word* limit);
bool AllStoredWritten(RunState& rs);
[[noreturn]] void OverflowErrorExit(RunState& rs, int errorCode);
void XrefPageBreak(RunState& rs);
