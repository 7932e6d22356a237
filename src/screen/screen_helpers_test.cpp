// Tests of the banner and the processing screen.
#include "screen/screen_helpers.h"

#include <gtest/gtest.h>

#include "source/dialect.h"
#include "state/run_state.h"
#include "support/screen_fixture.h"
#include "support/test_support.h"

namespace {

// The title has 53 characters and starts at column (80 - 53) / 2 = 13. The old text is written
// first so that a blank row 1 proves the clearing.
TEST(ShowBanner, TitleOnRowTwoCursorOnRowFive) {
  ScreenFixture screen;
  auto& rs = screen.rs;
  ConsoleWrite(rs->machine.console, "old text");
  ShowBanner(*rs);
  EXPECT_EQ(screen.RowPart(1, 1, 8), "        ");
  EXPECT_EQ(screen.RowPart(2, 13, 53), "dBASE III Debugger/Xref/Listing Formatter - Quillon a");
  EXPECT_NE(screen.Row(3), std::string(80, ' '));
  EXPECT_NE(screen.Row(4), std::string(80, ' '));
  EXPECT_EQ(ConsoleWhereX(rs->machine.console), 1);
  EXPECT_EQ(ConsoleWhereY(rs->machine.console), 5);
}

TEST(ShowProcessingScreen, Layout) {
  ScreenFixture screen;
  auto& rs = screen.rs;
  rs->names.inputName = "Abc.Prg";
  rs->names.outputName = "A.FMT";
  ShowProcessingScreen(*rs);
  Console& c = rs->machine.console;
  // The high half of an attribute is the background and the low half the text: 0x17 is grey (7) on
  // blue (1).
  const uint8_t greyOnBlue = 0x17, blackOnGrey = 0x70;

  EXPECT_EQ(screen.Row(2),
            "              dBASE III Cross Referencer and Listing Formatter                  ");
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(ConsoleAttrAt(c, column, 2), blackOnGrey);
  // Rows 2 and 23 are left out because column 1 there is drawn in the bar's colours.
  for (int row : {1, 3, 10, 18, 19, 20, 21, 22, 24})
    EXPECT_EQ(ConsoleAttrAt(c, 1, row), greyOnBlue);

  EXPECT_NE(screen.Row(1), std::string(80, ' '));
  // The notice's box: its left edge stands in column 5 and its right edge in column 75, followed
  // by five blanks.
  for (int row = 3; row <= 18; ++row) {
    std::string text = screen.Row(row);
    EXPECT_EQ(text.substr(0, 5), "    *") << row;
    EXPECT_EQ(text.substr(74), "*     ") << row;
  }
  // The bottom edge has 57 stars, columns 5 to 61, and the version text fills the other 14 of its
  // 71 columns.
  EXPECT_EQ(screen.RowPart(18, 5, 71).find_first_not_of('*'), 57u);
  EXPECT_EQ(screen.RowPart(18, 62, 14), " Version 1.0 *");
  EXPECT_EQ(screen.Row(19), std::string(80, ' '));
  EXPECT_NE(screen.Row(20), std::string(80, ' '));
  EXPECT_EQ(screen.Row(21), std::string(80, ' '));
  EXPECT_NE(screen.Row(22), std::string(80, ' '));

  EXPECT_EQ(screen.RowPart(23, 1, 24), "Input File Name: Abc.Prg");
  EXPECT_EQ(screen.RowPart(23, 51, 30), "Output File Name:        A.FMT");
  // Only the written characters take the bar's colours; the gap between the two names keeps the
  // notice's.
  EXPECT_EQ(ConsoleAttrAt(c, 1, 23), blackOnGrey);
  EXPECT_EQ(ConsoleAttrAt(c, 30, 23), greyOnBlue);
  EXPECT_EQ(screen.Row(24), std::string(80, ' '));
  EXPECT_EQ(screen.RowPart(25, 27, 27), "Press Escape to end program");
  EXPECT_EQ(ConsoleAttrAt(c, 27, 25), blackOnGrey);
  EXPECT_EQ(ConsoleAttrAt(c, 26, 25), greyOnBlue);
  EXPECT_EQ(ConsoleWhereX(c), 40);
  EXPECT_EQ(ConsoleWhereY(c), 24);
  // Later writes start in the bar's colours, not the notice's.
  EXPECT_EQ(c.textAttr, blackOnGrey);
  EXPECT_EQ(screen.RowPart(25, 1, 26), std::string(26, ' '));  // dBASE is not named
}

// The dialect text takes 16 of the 26 columns before the hint, and neither the hint nor the
// cursor's resting place may move.
TEST(ShowProcessingScreen, NamesAnotherDialect) {
  ScreenFixture screen;
  screen.rs->dialect = &ClipperDialect();
  ShowProcessingScreen(*screen.rs);
  EXPECT_EQ(screen.RowPart(25, 1, 26), "Dialect: Clipper          ");
  EXPECT_EQ(screen.RowPart(25, 27, 27), "Press Escape to end program");
  EXPECT_EQ(ConsoleWhereX(screen.rs->machine.console), 40);
  EXPECT_EQ(ConsoleWhereY(screen.rs->machine.console), 24);
}

}  // namespace
