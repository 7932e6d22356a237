// The variables overflow file: 79-byte records, and the spill that moves the whole variable
// table into it.
#pragma once

struct RunState;

void SpillVariables(RunState& rs);
void SpillEntry(RunState& rs, int slot);
