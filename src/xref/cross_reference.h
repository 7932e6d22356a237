// The cross-reference report: every variable name in byte order with all its line numbers,
// merging the table in memory with the overflow file.
#pragma once

#include <cstddef>

#include "platform/short_string.h"

struct RunState;
struct ReferencesByName;

// Writes the cross-reference report of the variable table and the variables overflow file,
// counting counters.distinctVariables; gives the table's memory back afterwards.
void WriteCrossReference(RunState& rs);
// The k-th name of the table, preceded by the stored names that sort before it.
void WriteMemoryVariable(RunState& rs, const ReferencesByName& table, size_t k);
// Writes every unreported stored name up to `limit` (all of them when it is none). True when
// the last one written equals `limit`: its row is left open with xref.rowCount numbers on it.
bool WriteStoredNamesUpTo(RunState& rs, const Word* limit);
// One stored name with all its references; it is then marked reported in the file.
void WriteStoredVariable(RunState& rs, int headRecord, const Word* limit);
// True when every stored name has been reported; a closed overflow file ends the run.
bool AllStoredWritten(RunState& rs);
[[noreturn]] void OverflowErrorExit(RunState& rs, int errorCode);
// Ends a full page of the report and starts the next (page.xrefPage).
void XrefPageBreak(RunState& rs);
