// Tests of the progress on the processing screen's foot and of a command-line run.
#include "screen/screen_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "run/batch_progress.h"
#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

TEST(ScreenProgress, AStepClearsTheRowFromItsColumnAndAStepAtKeepsTheRest) {
  ScreenFixture screen;
  RunState& rs = *screen.rs;
  ScreenProgress progress(rs);
  progress.ShowStep(1, "Writing Variable: ");
  progress.ShowStep(19, "CUSTOMER");
  EXPECT_EQ(screen.RowPart(24, 1, 30), "Writing Variable: CUSTOMER    ");
  progress.ShowStep(19, "AB");  // the longer name before it goes
  EXPECT_EQ(screen.RowPart(24, 1, 30), "Writing Variable: AB          ");
  progress.ShowStepAt(1, "Read");  // over the row's start; the name stays
  EXPECT_EQ(screen.RowPart(24, 1, 30), "Reading Variable: AB          ");
}

TEST(ScreenProgress, TheClockStandsBetweenTheFileNames) {
  ScreenFixture screen;
  RunState& rs = *screen.rs;
  rs.machine.clock.fixed = true;
  rs.machine.clock.fixedTime = ClockTime{1989, 3, 5, 9, 5, 3, 0};
  ScreenProgress(rs).ShowClock();
  EXPECT_EQ(screen.RowPart(23, 35, 8), "09:05:03");
}

TEST(Progress, TheSpillWarningAndTheToneOnTheScreenButNotInACommandLineRun) {
  const std::string warning =
      "VM.Tmp has been written DO NOT change disk in default drive. Press ESC to end";
  ScreenFixture screen;
  RunState& rs = *screen.rs;
  const int bells = rs.machine.console.bells;
  BatchProgress batch(rs);
  batch.WarnOfSpill(true);
  batch.Tone();
  EXPECT_EQ(screen.Row(25), std::string(80, ' '));
  EXPECT_EQ(rs.machine.console.bells, bells);

  ScreenProgress(rs).WarnOfSpill(true);
  EXPECT_EQ(screen.RowPart(25, 1, 77), warning);  // centred: from column (80 - 77) / 2
  EXPECT_EQ(rs.machine.console.bells, bells + 3);
  ScreenProgress(rs).WarnOfSpill(false);  // a later spill: the warning, no tone
  EXPECT_EQ(rs.machine.console.bells, bells + 3);
}

}  // namespace
