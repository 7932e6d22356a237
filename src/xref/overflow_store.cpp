// The variables overflow file (not built yet).
#include "xref/overflow_store.h"

#include "run/run_state.h"

void SpillVariables(RunState&) {}
void SpillEntry(RunState&, int) {}
