// Tests of the console grid: window-relative positions, ignored positions, wrapping, scrolling
// in the current colours, background colours, clearing and the cursor query.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

// Drives a Console through its public calls and compares whole rows, cell attributes, the cursor
// and the counters with expected values. Each test builds its own Console, so none depends on
// another. Rows and attributes are read in screen coordinates, while the cursor is set and queried
// relative to the window. A new window puts the cursor in its corner, so any other starting place
// must be set after ConsoleWindow. Expected rows are padded to 80 characters, the length
// ConsoleRowText returns.
static std::string Padded(std::string text) {
  text.resize(kScreenColumns, ' ');
  return text;
}

TEST(Console, StartsBlankInNormalColours) {
  Console c;
  EXPECT_EQ(ConsoleRowText(c, 1), std::string(80, ' '));
  EXPECT_EQ(ConsoleAttrAt(c, 80, 25), 0x07);
  EXPECT_EQ(ConsoleWhereX(c), 1);
  EXPECT_EQ(ConsoleWhereY(c), 1);
}

TEST(Console, PositionsCountFromTheWindowCorner) {
  Console c;
  ConsoleWindow(c, 11, 15, 70, 25);
  EXPECT_EQ(ConsoleWhereX(c), 1);  // a new window puts the cursor in its corner
  EXPECT_EQ(ConsoleWhereY(c), 1);
  ConsoleGotoXY(c, 3, 11);  // screen column 13, screen row 25
  ConsoleWrite(c, "AB");
  EXPECT_EQ(ConsoleRowText(c, 25), Padded(std::string(12, ' ') + "AB"));
  EXPECT_EQ(ConsoleWhereX(c), 5);
  EXPECT_EQ(ConsoleWhereY(c), 11);
}

TEST(Console, PositionOutsideTheWindowIsIgnored) {
  Console c;
  ConsoleWindow(c, 1, 8, 80, 12);  // five rows
  ConsoleGotoXY(c, 4, 2);
  uint64_t before = c.changes;
  // Only the first element names std::pair; the brace lists after it take their type from it. The
  // window is 80 by 5, so 81 and 6 are the first values past its edges.
  for (auto [column, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 6}, {-5, 3}}) {
    ConsoleGotoXY(c, column, row);
    EXPECT_EQ(ConsoleWhereX(c), 4);
    EXPECT_EQ(ConsoleWhereY(c), 2);
  }
  EXPECT_EQ(c.changes, before);
  ConsoleWrite(c, "x");  // goes where the cursor stayed: screen row 9, column 4
  EXPECT_EQ(ConsoleRowText(c, 9), Padded("   x"));
}

TEST(Console, InvalidWindowIsIgnored) {
  Console c;
  ConsoleWindow(c, 1, 10, 80, 12);
  // Row 26 lies below the 25-row screen, and in the next call the left edge 5 is past the right
  // edge 4. Both must leave rows 10 to 12 in force.
  ConsoleWindow(c, 1, 20, 80, 26);
  ConsoleWindow(c, 5, 1, 4, 3);
  EXPECT_EQ(c.windowTop, 10);
  EXPECT_EQ(c.windowBottom, 12);
}

TEST(Console, WritingPastTheRightEdgeWrapsToTheNextWindowRow) {
  Console c;
  ConsoleWindow(c, 41, 3, 50, 5);  // ten columns wide
  ConsoleGotoXY(c, 8, 1);
  // Window column 8 is screen column 48, so "abc" fills columns 48 to 50 and "def" starts at
  // column 41 of the next row.
  ConsoleWrite(c, "abcdef");
  EXPECT_EQ(ConsoleRowText(c, 3), Padded(std::string(47, ' ') + "abc"));
  EXPECT_EQ(ConsoleRowText(c, 4), Padded(std::string(40, ' ') + "def"));
  EXPECT_EQ(ConsoleWhereX(c), 4);
  EXPECT_EQ(ConsoleWhereY(c), 2);
}

TEST(Console, FullRowWrapsAtOnce) {
  Console c;
  ConsoleGotoXY(c, 1, 2);
  // The 80th character itself moves the cursor down; the wrap does not wait for an 81st.
  ConsoleWrite(c, std::string(80, '-'));
  EXPECT_EQ(ConsoleWhereX(c), 1);
  EXPECT_EQ(ConsoleWhereY(c), 3);
}

TEST(Console, LineEndOnTheLastRowScrollsInTheCurrentColours) {
  Console c;
  ConsoleWindow(c, 1, 20, 80, 22);
  ConsoleWrite(c, "one\r\ntwo\r\nthree");
  // The colours change only after the three lines are written, so 0x1E (background 1, text 14) can
  // come only from the scrolled-in row; the rows moved up keep 0x07.
  ConsoleTextBackground(c, 1);
  ConsoleTextColor(c, 14);
  ConsoleWriteLine(c);  // on the last window row: scrolls
  EXPECT_EQ(ConsoleRowText(c, 20), Padded("two"));
  EXPECT_EQ(ConsoleRowText(c, 21), Padded("three"));
  EXPECT_EQ(ConsoleRowText(c, 22), Padded(""));
  EXPECT_EQ(ConsoleAttrAt(c, 1, 22), 0x1E);
  EXPECT_EQ(ConsoleAttrAt(c, 80, 22), 0x1E);
  EXPECT_EQ(ConsoleAttrAt(c, 1, 21), 0x07);
  EXPECT_EQ(ConsoleWhereY(c), 3);
  EXPECT_EQ(ConsoleWhereX(c), 1);
}

TEST(Console, WrapOnTheLastRowScrollsTheWindowOnly) {
  Console c;
  ConsoleGotoXY(c, 1, 1);
  ConsoleWrite(c, "top");
  ConsoleWindow(c, 1, 24, 80, 25);
  ConsoleGotoXY(c, 79, 2);
  ConsoleWrite(c, "xyz");  // x, y at columns 79 and 80 of row 25; z wraps and scrolls
  EXPECT_EQ(ConsoleRowText(c, 1), Padded("top"));
  EXPECT_EQ(ConsoleRowText(c, 24), Padded(std::string(78, ' ') + "xy"));
  EXPECT_EQ(ConsoleRowText(c, 25), Padded("z"));
}

TEST(Console, ScrollKeepsColumnsOutsideANarrowWindow) {
  Console c;
  ConsoleGotoXY(c, 1, 2);
  ConsoleWrite(c, "left side");
  ConsoleWindow(c, 11, 1, 20, 2);
  ConsoleGotoXY(c, 1, 2);
  // "A" lands on screen column 11 of row 2, then the line end scrolls columns 11 to 20 alone.
  // "left side" ends at column 9 and so stays on row 2.
  ConsoleWriteLine(c, "A");
  EXPECT_EQ(ConsoleRowText(c, 1), Padded(std::string(10, ' ') + "A"));
  EXPECT_EQ(ConsoleRowText(c, 2), Padded("left side"));
}

TEST(Console, BackgroundTakesTheLowThreeBits) {
  Console c;
  // Background 9 keeps 9 & 7 = 1, giving 0x17 with text 7; text 31 keeps its low four bits, 15,
  // giving 0x4F with background 4. One console serves all cases, so each call must replace the
  // earlier bits, not add to them.
  struct Case {
    int background, text;
    uint8_t attr;
  } cases[] = {{9, 7, 0x17}, {15, 0, 0x70}, {1, 15, 0x1F}, {8, 12, 0x0C}, {4, 31, 0x4F}};
  for (const Case& k : cases) {
    ConsoleTextBackground(c, k.background);
    ConsoleTextColor(c, k.text);
    EXPECT_EQ(c.textAttr, k.attr) << k.background << " " << k.text;
  }
}

TEST(Console, ClearToEndOfLineStaysInTheWindow) {
  Console c;
  ConsoleGotoXY(c, 1, 5);
  ConsoleWrite(c, std::string(80, 'x'));
  ConsoleWindow(c, 1, 1, 60, 25);
  ConsoleGotoXY(c, 51, 5);
  ConsoleTextBackground(c, 1);
  ConsoleClearToEndOfLine(c);
  EXPECT_EQ(ConsoleRowText(c, 5),
            std::string(50, 'x') + std::string(10, ' ') + std::string(20, 'x'));
  EXPECT_EQ(ConsoleAttrAt(c, 51, 5), 0x17);
  EXPECT_EQ(ConsoleAttrAt(c, 61, 5), 0x07);
  EXPECT_EQ(ConsoleWhereX(c), 51);  // the cursor does not move
}

TEST(Console, ClearScreenClearsTheWindowAndHomesTheCursor) {
  Console c;
  // The last full row wraps on row 25 and scrolls, which leaves rows 1 to 24 filled and row 25
  // blank. The checks therefore stay on rows 9 to 13.
  for (int i = 0; i < 25; ++i) ConsoleWrite(c, std::string(80, '#'));
  ConsoleWindow(c, 1, 10, 80, 12);
  ConsoleTextBackground(c, 4);
  ConsoleGotoXY(c, 5, 3);
  ConsoleClearScreen(c);
  EXPECT_EQ(ConsoleRowText(c, 9), std::string(80, '#'));
  EXPECT_EQ(ConsoleRowText(c, 10), std::string(80, ' '));
  EXPECT_EQ(ConsoleRowText(c, 12), std::string(80, ' '));
  EXPECT_EQ(ConsoleRowText(c, 13), std::string(80, '#'));
  EXPECT_EQ(ConsoleAttrAt(c, 1, 11), 0x47);
  EXPECT_EQ(ConsoleWhereX(c), 1);
  EXPECT_EQ(ConsoleWhereY(c), 1);
}

TEST(Console, ControlBytes) {
  Console c;
  ConsoleGotoXY(c, 1, 3);
  // BS steps back onto "c" and X replaces it; CR returns to column 1, where Y replaces "a"; BEL
  // takes no cell, so Z replaces "b".
  ConsoleWrite(c, "abc\bX\rY\aZ");
  EXPECT_EQ(ConsoleRowText(c, 3), Padded("YZX"));
  EXPECT_EQ(c.bells, 1);
  ConsoleWrite(c, "\r\b");  // backspace at column 1 stays
  EXPECT_EQ(ConsoleWhereX(c), 1);
  // The explicit length 3 keeps the zero byte, which would otherwise end the string.
  ConsoleWrite(c, std::string("\xB3\x0F\x00", 3));  // other bytes go on the screen as they are
  EXPECT_EQ(ConsoleRowText(c, 3).substr(0, 3), std::string("\xB3\x0F\x00", 3));
}

TEST(Console, TextModeResetsWindowColoursAndScreen) {
  Console c;
  ConsoleWrite(c, "text");
  ConsoleWindow(c, 1, 10, 80, 12);
  ConsoleTextBackground(c, 1);
  ConsoleTextMode(c);
  EXPECT_EQ(c.screenMode, 3);
  EXPECT_EQ(c.textAttr, 0x07);
  EXPECT_EQ(c.windowTop, 1);
  EXPECT_EQ(c.windowBottom, 25);
  EXPECT_EQ(ConsoleRowText(c, 1), std::string(80, ' '));
  // Row 11 was inside the small window: 0x17 here would mean the clearing still used the old
  // background.
  EXPECT_EQ(ConsoleAttrAt(c, 1, 11), 0x07);
}

TEST(Console, ChangesCountRisesOnEveryChange) {
  Console c;
  uint64_t n = c.changes;
  ConsoleWrite(c, "a");
  EXPECT_GT(c.changes, n);
  n = c.changes;
  ConsoleGotoXY(c, 2, 2);
  EXPECT_GT(c.changes, n);
  n = c.changes;
  // The rest of row 2 is already blank in the normal attribute, yet the count must still rise.
  ConsoleClearToEndOfLine(c);
  EXPECT_GT(c.changes, n);
}

// The processing screen's notice: 23 lines written from row 24 leave its first line on row 1
// and the 81st character of that line on row 2, the scrolled-in rows in the new colours.
TEST(Console, ScrollingNoticeFillsTheScreenWithTheBackground) {
  Console c;
  ConsoleTextMode(c);
  ConsoleTextBackground(c, 9);
  ConsoleTextColor(c, 7);
  ConsoleGotoXY(c, 1, 24);
  // The 80 H's fill row 24, "!" goes to row 25, and the line end scrolls them to rows 23 and 24.
  // The 22 lines that follow scroll once each, bringing them to rows 1 and 2.
  ConsoleWriteLine(c, std::string(80, 'H') + "!");
  for (int i = 2; i <= 23; ++i) ConsoleWriteLine(c, "line " + std::to_string(i));
  EXPECT_EQ(ConsoleRowText(c, 1), std::string(80, 'H'));
  EXPECT_EQ(ConsoleRowText(c, 2), Padded("!"));
  EXPECT_EQ(ConsoleRowText(c, 3), Padded("line 2"));
  EXPECT_EQ(ConsoleRowText(c, 23), Padded("line 22"));
  EXPECT_EQ(ConsoleRowText(c, 24), Padded("line 23"));
  EXPECT_EQ(ConsoleWhereY(c), 25);
  // Row 2 was the bottom row before the first scroll, blank in the old colours; the title bar
  // covers it.
  EXPECT_EQ(ConsoleAttrAt(c, 80, 2), 0x07);
  for (int row = 1; row <= 25; ++row) {
    if (row == 2) continue;
    EXPECT_EQ(ConsoleAttrAt(c, 80, row), 0x17) << row;
  }
}
