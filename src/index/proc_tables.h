// Recording procedures and functions with their begin and end lines, and the driver of the
// index reports.
#pragma once

struct RunState;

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
