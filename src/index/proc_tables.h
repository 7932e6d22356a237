// Recording procedures and functions with their begin and end lines, and the driver of the
// index reports.
#pragma once

struct RunState;

void RecordProcedure(RunState& rs);
// With the indexes off: the definition on the line, noted in the record of the run only (the
// call tree, checks, tags and other formats still know it), as RecordProcedure would note it.
void RecordDefinitionInMap(RunState& rs);
void RecordProcedureEnd(RunState& rs);
void WriteIndexes(RunState& rs);
