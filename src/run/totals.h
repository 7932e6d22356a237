// The totals block and screen at the end of the run, and the time and date texts.
#pragma once

#include <string>

struct RunState;

// `n` with at least two digits.
std::string TwoDigits(int n);
// The time of day as hh:mm:ss.
std::string TimeText(RunState& rs);
// The date as mm-dd-yy.
std::string DateText(RunState& rs);
// The time since counters.start*, modulo a day, in words; empty under one second.
std::string ElapsedText(RunState& rs);
// Writes the totals block to the output, shows the totals screen, closes the overflow files
// and sounds the end tone.
void WriteTotals(RunState& rs);
