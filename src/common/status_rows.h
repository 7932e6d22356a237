// The foot of the processing screen, rows 23 to 25, where every pass shows how far it is:
// row 23 holds the file names and the clock, row 24 the step being done and the name it works
// on, row 25 the Escape hint and the overflow warning.
#pragma once

#include <string_view>

#include "state/run_state.h"

inline constexpr int kNamesRow = 23;
inline constexpr int kStepRow = 24;
inline constexpr int kNoticeRow = 25;

// Columns on the names row: the clock between the two file names.
inline constexpr int kOutputNameColumn = 51;
inline constexpr int kClockColumn = 35;
// Columns on the step row, each just after the label written in front of it.
inline constexpr int kLineCountColumn = 16;    // "Reading Line #: "
inline constexpr int kVariableColumn = 19;     // "Writing Variable: "
inline constexpr int kEntryNameColumn = 20;    // "Writing Functions   "
inline constexpr int kNumericNameColumn = 25;  // "Numerical Funcs & Procs "
inline constexpr int kIncludeNameColumn = 50;  // "Include File Name: "
// Column of the Escape hint on the notice row, and where the cursor rests on the step row.
inline constexpr int kEscapeHintColumn = 27;
inline constexpr int kRestColumn = 40;

// The warning shown on the notice row whenever an overflow file is written.
inline constexpr std::string_view kSpillWarning =
    "VM.Tmp has been written DO NOT change disk in default drive. Press ESC to end";

// True when something shows the status rows; the passes update them per line or per entry
// only then.
inline bool StatusShown(const RunState& rs) {
  return rs.machine.screenShown;
}

// Writes `text` centred on `row` of the current window (a text too long for it is written
// where the cursor stands). Changes only the console.
void CenterText(RunState& rs, int row, std::string_view text);
// Clears the step row from `column` to its end and leaves the cursor at `column`.
void ClearStepRowFrom(RunState& rs, int column);
// Writes `time` at the clock's place on the names row.
void ShowClock(RunState& rs, std::string_view time);
// Shows the overflow warning on the notice row, with the tone when `firstOfRun`.
void ShowSpillWarning(RunState& rs, bool firstOfRun);
