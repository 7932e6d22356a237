// File prompts (not built yet).
#include "screen/file_prompts.h"

#include "run/run_state.h"

void AskFileNames(RunState& rs) { rs.flags.abortRequested = true; }
void ShowDirectory(RunState&) {}
