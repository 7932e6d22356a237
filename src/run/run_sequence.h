// The run from start to end: the start-up defaults and the run sequence.
#pragma once

struct RunState;

void StartUpDefaults(RunState& rs);
void RunProgram(RunState& rs);
