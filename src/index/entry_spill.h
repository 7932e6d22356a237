// Moving completed procedure and include entries to their overflow files of ProcEntry records.
#pragma once

struct RunState;

// Moves the leading completed entries of index.procTable (count of them in `count`) to the
// procedures overflow file, compacts the table and counts the records in procSpillCount.
void SpillProcedures(RunState& rs, int& count);
// The same for index.includeTable and the include overflow file (includeSpillCount).
void SpillIncludes(RunState& rs, int& count);
