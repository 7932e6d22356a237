// The cross-reference report (not built yet).
#include "xref/cross_reference.h"

#include "run/run_state.h"

void WriteCrossReference(RunState&) {}
