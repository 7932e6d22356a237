// The processing screen's foot as the run's progress.
#include "screen/screen_progress.h"

#include "common/run_services.h"
#include "common/status_rows.h"
#include "common/time_texts.h"
#include "platform/console.h"
#include "state/run_state.h"

bool ScreenProgress::Shown() const {
  return StatusShown(rs_);
}

// The leading :: reaches the free function; without it the name would mean this method.
void ScreenProgress::ShowClock() {
  ::ShowClock(rs_, TimeText(rs_.machine.clock));
}

// Relies on ClearStepRowFrom leaving the cursor at `column`; an empty text only clears.
void ScreenProgress::ShowStep(int column, std::string_view text) {
  ClearStepRowFrom(rs_, column);
  if (!text.empty()) ConsoleWrite(rs_.machine.console, text);
}

// Clears nothing: "Read" written over "Writing Variable" leaves "Reading Variable".
void ScreenProgress::ShowStepAt(int column, std::string_view text) {
  ConsoleGotoXY(rs_.machine.console, column, kStepRow);
  ConsoleWrite(rs_.machine.console, text);
}

void ScreenProgress::WarnOfSpill(bool firstOfRun) {
  ShowSpillWarning(rs_, firstOfRun);
}

void ScreenProgress::Tone() {
  Beep(rs_);
}
