// Erasing the overflow files of a run.
#pragma once

struct RunState;

// Erases those of the three overflow files of this run (names.varOverflowName,
// procOverflowName, incOverflowName) that exist; a failure raises the run-time error.
void EraseOverflowFiles(RunState& rs);
// The same after a failure has ended the run: every file is tried, errors are ignored.
void EraseOverflowFilesAfterError(RunState& rs);
