// The foot of the processing screen and the centring of a text on a row.
#include "common/status_rows.h"

#include "common/run_services.h"
#include "platform/console.h"

void CenterText(RunState& rs, int row, std::string_view text) {
  Console& console = rs.machine.console;
  ConsoleGotoXY(console, (80 - int(text.size())) / 2, row);
  ConsoleWrite(console, text);
}

void ClearStepRowFrom(RunState& rs, int column) {
  ConsoleGotoXY(rs.machine.console, column, kStepRow);
  ConsoleClearToEndOfLine(rs.machine.console);
}

void ShowClock(RunState& rs, std::string_view time) {
  ConsoleGotoXY(rs.machine.console, kClockColumn, kNamesRow);
  ConsoleWrite(rs.machine.console, time);
}

void ShowSpillWarning(RunState& rs, bool firstOfRun) {
  CenterText(rs, kNoticeRow, kSpillWarning);
  if (firstOfRun) Beep(rs);
}
