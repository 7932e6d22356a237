// The cross-reference report: every variable name in byte order with all its line numbers,
// merging the table in memory with the overflow file.
#pragma once

struct RunState;

void WriteCrossReference(RunState& rs);
