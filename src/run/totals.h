// The totals block and screen at the end of the run, and the time and date texts.
#pragma once

#include <string>

struct RunState;

std::string TwoDigits(int n);
std::string TimeText(RunState& rs);
std::string DateText(RunState& rs);
std::string ElapsedText(RunState& rs);
void WriteTotals(RunState& rs);
