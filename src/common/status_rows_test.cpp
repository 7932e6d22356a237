// Tests of the centred text and the status rows.
#include "common/status_rows.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

TEST(CenterText, StartsAtHalfTheFreeColumns) {
  ScreenFixture screen;
  auto& rs = screen.rs;
  Console& c = rs->machine.console;
  CenterText(*rs, 5, "abcdefghijklmnopqrstuvwxyz");
  // The 26 letters start at (80 - 26) / 2 = 27, so column 26 stays blank.
  EXPECT_EQ(screen.RowPart(5, 27, 26), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(screen.RowPart(5, 26, 1), " ");

  CenterText(*rs, 6, "");
  // With no text the start is 80 / 2 = 40, and only the cursor moves.
  EXPECT_EQ(ConsoleWhereX(c), 40);
  EXPECT_EQ(ConsoleWhereY(c), 6);
}

TEST(CenterText, LongTextIsWrittenWhereTheCursorStands) {
  ScreenFixture screen;
  auto& rs = screen.rs;
  ConsoleGotoXY(rs->machine.console, 1, 3);
  // (80 - 79) / 2 is 0 in whole numbers, which is no column, so the cursor stays at row 3.
  CenterText(*rs, 10, std::string(79, 'x'));
  EXPECT_EQ(screen.RowPart(3, 1, 79), std::string(79, 'x'));
  EXPECT_EQ(screen.Row(10), std::string(80, ' '));
}

TEST(CenterText, UsesWindowRows) {
  ScreenFixture screen;
  auto& rs = screen.rs;
  // The window's top is screen row 15, so its row 11 is screen row 25.
  ConsoleWindow(rs->machine.console, 1, 15, 80, 25);
  CenterText(*rs, 11, "Press any key to continue.");
  EXPECT_EQ(screen.RowPart(25, 27, 26), "Press any key to continue.");
}

}  // namespace
