// The run from start to end: the start-up defaults and the run sequence.
#pragma once

struct RunState;

// Gives every part of the run state its start value (closing the overflow files), keeping the
// options.printerSet and overflowPathSet marks, names.programExtension and map.on.
void StartUpDefaults(RunState& rs);
// The whole interactive run: start-up, banner, file prompts, options menu, processing.
void RunProgram(RunState& rs);

// The pieces of the run, also used by the batch run.
// Start-up defaults and the run stamp.
void StartRun(RunState& rs);
// Opens the main program (inputName) and names it in the end line of the main file.
void OpenMainProgram(RunState& rs);
// Opens the main program and creates the output (outputName).
void OpenRunFiles(RunState& rs);
// From the block flags to the totals: the listing pass, the expansion pass and the reports.
void ProcessMainProgram(RunState& rs);
// After a run-time error: an output that was to replace a file is removed, so the old one stays
// as it was (one written in place keeps what was written); closes the inputs and the overflow
// files of this run; a print job is cancelled. Never raises. True when a print job was
// cancelled.
bool EndRunAfterError(RunState& rs);
