// Procedure and include spills (not built yet).
#include "index/entry_spill.h"

#include "run/run_state.h"

void SpillProcedures(RunState&, int&) {}
void SpillIncludes(RunState&, int&) {}
