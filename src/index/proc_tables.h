// Recording procedures and functions with their begin and end lines, and the driver of the
// index reports.
#pragma once

struct RunState;

void RecordProcedure(RunState& rs);
void RecordProcedureEnd(RunState& rs);
void WriteIndexes(RunState& rs);
