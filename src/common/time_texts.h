// The time and date texts: the clock on the status rows, the run stamp of the page headings.
#pragma once

#include <string>

struct Clock;

// `n` with at least two digits.
std::string TwoDigits(int n);
// The time of day as hh:mm:ss.
std::string TimeText(const Clock& clock);
// The date as mm-dd-yy.
std::string DateText(const Clock& clock);
