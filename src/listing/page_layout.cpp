// Pages and headings (not built yet).
#include "listing/page_layout.h"

#include "run/run_state.h"

void NewPage(RunState&) {}
void WritePageHeading(RunState&) {}
void WriteHeadingOnce(RunState&) {}
void WriteEndOfProcedure(RunState&, bool) {}
