// The end of a run's overflow files.
#pragma once

struct RunState;

// Closes the run's three overflow files (xref.overflowFile, index.procOverflowFile,
// index.includeOverflowFile). They have no name, so closing them removes them; no file is
// erased by name. Never raises.
void CloseOverflowFiles(RunState& rs);
