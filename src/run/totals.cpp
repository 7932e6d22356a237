// Totals and time texts (not built yet).
#include "run/totals.h"

#include "run/run_state.h"

std::string TwoDigits(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}
std::string TimeText(RunState&) {
  return "00:00:00";
}
std::string DateText(RunState&) {
  return "01-01-1989";
}
std::string ElapsedText(RunState&) {
  return {};
}
void WriteTotals(RunState&) {}
