// The processing screen's foot as the run's progress: the clock and the step on rows 23 and 24,
// the overflow warning on row 25, the tone.
#pragma once

#include <string_view>

#include "common/progress.h"

struct RunState;

class ScreenProgress : public Progress {
 public:
  explicit ScreenProgress(RunState& rs) : rs_(rs) {}

  bool Shown() const override;
  void ShowClock() override;
  void ShowStep(int column, std::string_view text) override;
  void ShowStepAt(int column, std::string_view text) override;
  void WarnOfSpill(bool firstOfRun) override;
  void Tone() override;

 private:
  RunState& rs_;
};
