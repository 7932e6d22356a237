// Moving completed procedure and include entries to their 61-byte-record overflow files.
#pragma once

struct RunState;

void SpillProcedures(RunState& rs, int& count);
void SpillIncludes(RunState& rs, int& count);
