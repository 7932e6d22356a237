// The time and date texts of the status line and the run stamp.
#include "common/time_texts.h"

#include "platform/clock.h"

std::string TwoDigits(int n) {
  if (n >= 0 && n < 100) return {char('0' + n / 10), char('0' + n % 10)};  // the usual case
  std::string text = std::to_string(n);
  if (n < 10) text.insert(text.begin(), '0');
  return text;
}

// Shown on the status line for every source line: built in one string.
std::string TimeText(const Clock& clock) {
  ClockTime now = ReadClock(clock);
  std::string text = TwoDigits(now.hour);
  text += ':';
  text += TwoDigits(now.minute);
  text += ':';
  text += TwoDigits(now.second);
  return text;
}

std::string DateText(const Clock& clock) {
  ClockTime now = ReadClock(clock);
  return TwoDigits(now.month) + "-" + TwoDigits(now.day) + "-" + TwoDigits(now.year);
}
