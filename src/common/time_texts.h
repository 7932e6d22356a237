// The time and date texts: the clock on the status rows, the run stamp of the page headings.
#pragma once

#include <string>

struct RunState;

// `n` with at least two digits.
std::string TwoDigits(int n);
// The time of day as hh:mm:ss.
std::string TimeText(RunState& rs);
// The date as mm-dd-yy.
std::string DateText(RunState& rs);
