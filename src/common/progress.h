// How far a run is, told to whoever watches it: the processing screen's status rows, or the
// progress line of a command-line run. The passes tell their steps here and never reach a
// screen themselves.
#pragma once

#include <string_view>

class Progress {
 public:
  virtual ~Progress() = default;

  // True when the steps are shown; a pass builds the texts of a line or an entry only then.
  virtual bool Shown() const = 0;
  // The time of day at the clock's place.
  virtual void ShowClock() = 0;
  // `text` on the step row from `column` on, with what stood there from `column` cleared.
  virtual void ShowStep(int column, std::string_view text) = 0;
  // `text` over the step row at `column`; the rest of the row stays.
  virtual void ShowStepAt(int column, std::string_view text) = 0;
  // An overflow file has been written; the tone sounds with the first of the run.
  virtual void WarnOfSpill(bool firstOfRun) = 0;
  // The three-tone alarm.
  virtual void Tone() = 0;
};
