// The listing line writer (not built yet).
#include "listing/listing_line.h"

#include "run/run_state.h"

void WriteListingLine(RunState&) {}
int FindLineBreak(RunState&) { return 0; }
void EmphasizeKeyword(RunState&, const Word&) {}
