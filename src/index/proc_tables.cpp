// Procedure and include tables (not built yet).
#include "index/proc_tables.h"

#include "run/run_state.h"

void RecordProcedure(RunState&) {}
void RecordProcedureEnd(RunState&) {}
void WriteIndexes(RunState&) {}
