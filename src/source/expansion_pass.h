// The expansion pass over the called files recorded while the main file was read.
#pragma once

struct RunState;

// The expansion pass: lists and scans every recorded called file in turn, each framed by its
// beginning and end lines, and records their begin and end lines in index.includeTable.
void ExpandIncludes(RunState& rs);
