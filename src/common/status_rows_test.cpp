// Tests of the centred text and the status rows.
#include "common/status_rows.h"

#include <gtest/gtest.h>

#include "platform/io_error.h"
#include "run/run_state.h"
#include "support/test_support.h"

namespace {

std::string RowPart(RunState& rs, int row, int column, int count) {
  return ConsoleRowText(rs.machine.console, row).substr(size_t(column - 1), size_t(count));
}

TEST(CenterText, StartsAtHalfTheFreeColumns) {
  auto rs = NewRunState();
  Console& c = rs->machine.console;
  CenterText(*rs, 5, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(RowPart(*rs, 5, 27, 26), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(RowPart(*rs, 5, 26, 1), " ");

  CenterText(*rs, 6, "");
  EXPECT_EQ(ConsoleWhereX(c), 40);
  EXPECT_EQ(ConsoleWhereY(c), 6);
}

TEST(CenterText, LongTextIsWrittenWhereTheCursorStands) {
  auto rs = NewRunState();
  ConsoleGotoXY(rs->machine.console, 1, 3);
  CenterText(*rs, 10, std::string(79, 'x'));
  EXPECT_EQ(RowPart(*rs, 3, 1, 79), std::string(79, 'x'));
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 10), std::string(80, ' '));
}

TEST(CenterText, UsesWindowRows) {
  auto rs = NewRunState();
  ConsoleWindow(rs->machine.console, 1, 15, 80, 25);
  CenterText(*rs, 11, "Press any key to continue.");
  EXPECT_EQ(RowPart(*rs, 25, 27, 26), "Press any key to continue.");
}

}  // namespace
