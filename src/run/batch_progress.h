// The progress of a command-line run: no screen, at most the progress line on a terminal, which
// shows the step row and the main program's name; no overflow warning and no tone.
#pragma once

#include "screen/screen_progress.h"

class BatchProgress final : public ScreenProgress {
 public:
  using ScreenProgress::ScreenProgress;

  // The progress line shows neither; a spill is told by nothing but the run's speed.
  void WarnOfSpill(bool) override {}
  void Tone() override {}
};
