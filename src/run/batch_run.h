// The batch run: one main program named on the command line, run with no prompt, no menu and no
// screen, its output byte for byte the interactive run's with the same choices.
#pragma once

#include <unistd.h>

struct RunState;
struct BatchSettings;

// Takes the names as the file prompts take them, sets the options as the menu keys set them,
// and makes the run. Returns the exit status: 0 after the run, 2 when it cannot start (no such
// main program, an existing output without `force`, a refused name, a missing printer
// definition file or overflow folder), with one line on standard error and nothing written.
// Run-time errors are thrown as in the interactive run. "-" as the output writes to
// `standardOutput`.
int RunBatch(RunState& rs, const BatchSettings& settings, int standardOutput = STDOUT_FILENO);
