// The totals block and screen at the end of the run, and the elapsed time.
#pragma once

#include <string>

struct RunState;

// The time since counters.start*, modulo a day, in words; empty under one second.
std::string ElapsedText(RunState& rs);
// Writes the totals block to the output, shows the totals screen, closes the overflow files
// and sounds the end tone.
void WriteTotals(RunState& rs);
