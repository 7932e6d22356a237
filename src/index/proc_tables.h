// Recording procedures and functions with their begin and end lines, and the driver of the
// index reports.
#pragma once

#include "platform/short_string.h"

struct Dialect;
struct RunState;
struct SourceState;

// The definition line as RecordProcedure and the procedure's name read it: the line, or in a
// dialect that names after the keyword the line from the keyword on, "(" parting the name.
Line DefinitionText(const SourceState& source, const Dialect& dialect);

// For a PROCEDURE or FUNCTION line (source.lineText): enters its name, kind, begin line and
// file into index.procTable, or asks for the name on the next line (block.procHeaderPending).
void RecordProcedure(RunState& rs);
// With the indexes off: the definition on the line, noted in the record of the run only (the
// call tree, checks, tags and other formats still know it), as RecordProcedure would note it.
void RecordDefinitionInMap(RunState& rs);
// Gives the entry of names.currentProcName its end line (two before counters.lineNumber).
void RecordProcedureEnd(RunState& rs);
// Writes the numeric and alphabetic indexes the options ask for: procedures and functions,
// then called files; sets counters.procedureCount and includeCount to the numbers written.
void WriteIndexes(RunState& rs);
