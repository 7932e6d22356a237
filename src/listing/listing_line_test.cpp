// The listing line writer: columns, bars, indents, line breaks at the width, and keyword
// emphasis with printer codes.
#include "listing/listing_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listing/page_layout.h"
#include "state/run_state.h"
#include "support/listing_fixture.h"
#include "support/scan_fixture.h"

namespace {

// Gives an empty string for zero or negative `times`. The cases use it for bars: ten times "   |"
// is 40 columns, already wider than a line of 20.
std::string Rep(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(text);
  return out;
}

// Restarts one character past each hit, so overlapping hits count too: "aa" is found twice in
// "aaa". For "\r\n" this gives the number of physical lines. `piece` must not be empty, since an
// empty one matches at every position.
int CountOf(const std::string& text, std::string_view piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
    ++count;
  return count;
}

// One call of the writer on a state prepared as block tracking leaves it.
struct LineCase {
  const char* what;
  std::string pending;
  std::string expected;
  int width = 130;
  int depth = 0;
  // The depth the line before left behind. With formatting on, the bars drawn are as many as the
  // smaller of `depth` and `previous`: 1 and 0 (a line that opens a block) give none, 1 and 2 (a
  // closing line) give one.
  int previous = 0;
  // A level left out keeps the entry 0, which draws three blanks and the bar. A recorded 3 draws 3
  // + 2 blanks and the bar.
  std::vector<std::pair<int, int>> offsets = {};  // level, recorded blanks
  // Takes one bar away at depth 2, but not the only bar at depth 1.
  bool dropOneBar = false;
  bool caseArm = false;
  bool formatting = true;
  bool include = false;
  // How many bytes of `pending` are printer codes. It is set by hand because these cases don't go
  // through EmphasizeKeyword, which would count them.
  int invisible = 0;
  double number = 1;
};

// Sets just what a LineCase describes; page position, bar character and the listing switch stay as
// the fixture made them. Call it before a test's own changes to the same fields, or they are
// overwritten.
void Prepare(RunState& rs, const LineCase& c) {
  rs.options.lineWidth = c.width;
  rs.options.formattingOn = c.formatting;
  rs.block.blockDepth = c.depth;
  rs.block.previousDepth = c.previous;
  // Goes through BarOffset because levels count from 1 and may lie outside the stored range; a
  // direct index would need its own handling of both.
  for (auto [level, blanks] : c.offsets) BarOffset(rs.block.barOffset, level) = blanks;
  rs.block.dropOneBar = c.dropOneBar;
  rs.block.caseArmLine = c.caseArm;
  rs.flags.inIncludeFile = c.include;
  rs.source.pendingLine = c.pending;
  rs.source.invisibleCount = c.invisible;
  rs.counters.lineNumber = c.number;
}

// Stands for the columns of number, " :" and marker on a continuation row; the depth column is
// still written after it. It must stay above kLineCases: both are built at run time in the order
// of their definitions, and the cases copy this string.
const std::string kContinued =
    "       "
    "  ";  // 7 blanks and no include marker

// The columns in front take 12 places: five for the number, " :", two for the marker, two for the
// depth and a blank. With formatting on, the statement follows after two more blanks. So 26
// characters of statement make 12 + 2 + 26 = 40 and just fit a width of 40, while 27 are broken.
// Rows before the last end in an added blank, and the last row of a broken line has none.
// EachPhysicalLineCountsOnThePage picks a case by its index, so add new cases at the end.
const std::vector<LineCase> kLineCases = {
    {.what = "plain line at depth 0",
     .pending = "SET TALK OFF",
     .expected = "    1 :   0   SET TALK OFF \r\n"},
    {.what = "empty line inside a block: D column, blank, bars, trailing blank",
     .pending = "",
     .expected = "    5 :   1    | \r\n",
     .depth = 1,
     .previous = 1,
     .number = 5},
    {.what = "line opening a block: no bar yet, the recorded blanks replace the indent",
     .pending = "IF x > 1",
     .expected = "    2 :   1   IF x > 1 \r\n",
     .depth = 1,
     .offsets = {{1, 1}},
     .number = 2},
    {.what = "line inside a block gets its bar",
     .pending = "x = 1",
     .expected = "    3 :   1    |  x = 1 \r\n",
     .depth = 1,
     .previous = 1,
     .number = 3},
    {.what = "two levels, the second bar after its recorded blanks",
     .pending = "y = 2",
     .expected = "    4 :   2    |     |  y = 2 \r\n",
     .depth = 2,
     .previous = 2,
     .offsets = {{1, 0}, {2, 3}},
     .number = 4},
    {.what = "closing line: drawn with the bars of the levels still open",
     .pending = "ENDIF",
     .expected = "    9 :   1    |  ENDIF \r\n",
     .depth = 1,
     .previous = 2,
     .number = 9},
    {.what = "ELSE at depth 1 with dropOneBar still draws one bar",
     .pending = "ELSE",
     .expected = "    4 :   1    |  ELSE \r\n",
     .depth = 1,
     .previous = 1,
     .dropOneBar = true,
     .caseArm = true,
     .number = 4},
    {.what = "ELSE at depth 2 with dropOneBar draws one bar fewer",
     .pending = "ELSE",
     .expected = "    6 :   2    |  ELSE \r\n",
     .depth = 2,
     .previous = 2,
     .dropOneBar = true,
     .caseArm = true,
     .number = 6},
    {.what = "formatting off: no bars, no indent, statement in column 13",
     .pending = "x = 1   ",
     .expected = "    3 :   2 x = 1 \r\n",
     .depth = 2,
     .formatting = false,
     .number = 3},
    {.what = "negative depth prints as -1",
     .pending = "ENDIF",
     .expected = "    7 :  -1   ENDIF \r\n",
     .depth = -1,
     .number = 7},
    {.what = "line of a called file carries the include marker",
     .pending = "x = 1",
     .expected = "    1 : + 0   x = 1 \r\n",
     .include = true},
    {.what = "an entry below -2 is not spent and indents the opening line further",
     .pending = "IF x",
     .expected = "    1 :   1     IF x \r\n",
     .depth = 1,
     .offsets = {{1, -4}}},
    {.what = "a line number of six digits widens its column",
     .pending = "x",
     .expected = "123456 :   0   x \r\n",
     .number = 123456},
    {.what = "exactly lineWidth wide is not wrapped",
     .pending = "AAAAAAAAAA BBBBBBBBBBBBBBB",
     .expected = "    1 :   0   AAAAAAAAAA BBBBBBBBBBBBBBB \r\n",
     .width = 40},
    {.what = "one column wider breaks after the blank",
     .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB",
     .expected = "    1 :   0   AAAAAAAAAA  \r\n" + kContinued + " 0   BBBBBBBBBBBBBBBB\r\n",
     .width = 40},
    {.what = "continuation in a called file carries the include marker",
     .pending = "AAAAAAAAAA BBBBBBBBBBBBBBBB",
     .expected = "    1 : + 0   AAAAAAAAAA  \r\n"
                 "       "
                 " +"
                 " 0   BBBBBBBBBBBBBBBB\r\n",
     .width = 40,
     .include = true},
    {.what = "breaks after ( and then hard at lineWidth - 12",
     .pending = "CALL(" + std::string(30, 'A'),
     .expected = "    1 :   0   CALL( \r\n" + kContinued + " 0   " + std::string(26, 'A') +
                 " \r\n" + kContinued + " 0   AAAA\r\n",
     .width = 40},
    {.what = "no break character after the bars: cut hard at lineWidth - 12",
     .pending = std::string(40, 'X'),
     .expected = "    1 :   1    |  " + std::string(12, 'X') + " \r\n" + kContinued + " 1    |  " +
                 std::string(12, 'X') + " \r\n" + kContinued + " 1    |  " + std::string(12, 'X') +
                 " \r\n" + kContinued + " 1    |  XXXX\r\n",
     .width = 30,
     .depth = 1,
     .previous = 1},
    {.what = "printer codes take no columns in the width test",
     .pending = "\x1bGIF\x1bH abcdefghijklm",
     .expected = "    1 :   0   \x1bGIF\x1bH abcdefghijklm \r\n",
     .width = 30,
     .invisible = 4},
    {.what = "the same line counted with its codes would wrap",
     .pending = "\x1bGIF\x1bH abcdefghijklm",
     .expected = "    1 :   0   \x1bGIF\x1bH  \r\n" + kContinued + " 0   abcdefghijklm\r\n",
     .width = 30},
    {.what = "the break search counts positions including the codes",
     .pending = "\x1bGIF\x1bH abcdefghijklmnopq",
     .expected = "    1 :   0   \x1bGIF\x1bH  \r\n" + kContinued + " 0   abcdefghijklmnopq\r\n",
     .width = 30,
     .invisible = 4},
    {.what = "ESC is no break character",
     .pending = "\x1bGIF\x1bHabcdefghijklmnopqrst",
     .expected = "    1 :   0   \x1bGIF\x1bHabcdefghij \r\n" + kContinued + " 0   klmnopqrst\r\n",
     .width = 30,
     .invisible = 4},
    {.what = "bars wider than the line: the statement stays on the numbered line",
     .pending = "x = 1",
     .expected = "    1 :  10 " + Rep("   |", 10) + "  x = 1 \r\n",
     .width = 20,
     .depth = 10,
     .previous = 10},
    {.what = "empty line whose bars do not fit is still ended",
     .pending = "",
     .expected = "    1 :  10 " + Rep("   |", 10) + " \r\n",
     .width = 20,
     .depth = 10,
     .previous = 10},
};

// Each case gets a fresh fixture, because a call changes the depth, the bar entries and the page
// position that the next call would start from.
TEST(WriteListingLine, WritesEachCaseExactly) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.what);
    ListingFixture f;
    Prepare(*f.rs, c);
    WriteListingLine(*f.rs);
    EXPECT_EQ(f.Bytes(), c.expected);
    // The next line compares its depth with this value to tell whether it opens a block, so it has
    // to be handed on even when a bar was dropped or no bars were drawn.
    EXPECT_EQ(f.rs->block.previousDepth, c.depth);
    EXPECT_TRUE(f.rs->listing.barText.empty());
    // A count left over would make the next line pass as narrower than it is, and it would run
    // past the width unbroken.
    EXPECT_EQ(f.rs->source.invisibleCount, 0);
  }
}

TEST(WriteListingLine, EachPhysicalLineCountsOnThePage) {
  ListingFixture f;
  // At width 30 a row holds 30 - 12 = 18 positions. Bars (4) and indent (2) leave 12 for the
  // statement, so 40 characters give rows of 12, 12, 12 and 4.
  Prepare(*f.rs, kLineCases[17]);  // the hard cut: four physical lines
  f.rs->page.line = 10;
  WriteListingLine(*f.rs);
  EXPECT_EQ(f.rs->page.line, 14);
}

// Three calls on one state, to show that each line's bars depend on what the call before left in
// previousDepth and in the bar entries.
TEST(WriteListingLine, BlockOpensCarriesOnAndCloses) {
  ListingFixture f;
  RunState& rs = *f.rs;
  // IF x > 1 (keyword in column 1), a statement, ENDIF: as block tracking leaves the state.
  rs.counters.lineNumber = 1;
  rs.source.pendingLine = "IF x > 1";
  BarOffset(rs.block.barOffset, 1) = 1;
  rs.block.blockDepth = 1;
  WriteListingLine(rs);
  EXPECT_EQ(BarOffset(rs.block.barOffset, 1), 0);  // the level's entry is spent on its first line
  EXPECT_EQ(rs.block.previousDepth, 1);

  rs.counters.lineNumber = 2;
  rs.source.pendingLine = "x = 1";
  WriteListingLine(rs);

  rs.counters.lineNumber = 3;
  rs.source.pendingLine = "ENDIF";
  rs.block.blockDepth = 0;
  WriteListingLine(rs);
  EXPECT_EQ(rs.block.previousDepth, 0);

  EXPECT_EQ(f.Bytes(),
            "    1 :   1   IF x > 1 \r\n"
            "    2 :   1    |  x = 1 \r\n"
            "    3 :   0   ENDIF \r\n");
}

TEST(WriteListingLine, DropOneBarIsClearedOnlyWhenBarsAreDrawn) {
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.block.dropOneBar = true;
  rs.source.pendingLine = "x";
  WriteListingLine(rs);  // depth 0: no bars, the flag waits
  EXPECT_TRUE(rs.block.dropOneBar);
  // Both depths are set to 2, so the line opens no block and has bars to draw; the waiting flag is
  // used up here.
  rs.block.blockDepth = rs.block.previousDepth = 2;
  WriteListingLine(rs);
  EXPECT_FALSE(rs.block.dropOneBar);
}

// Dropping a bar lowers previousDepth from 2 to 1, and on a case arm line the writer raises it to
// 2 again. Without that, the first line inside the arm would look like one that opens a block and
// would miss a bar. The printed line is the same either way.
TEST(WriteListingLine, CaseArmLineRestoresTheDroppedLevel) {
  // While a separator is due previousDepth is kept, so the drawing's effect on it shows.
  for (bool caseArm : {false, true}) {
    ListingFixture f;
    RunState& rs = *f.rs;
    // Without this, the writer ends by copying blockDepth into previousDepth, and both runs would
    // show 2.
    rs.block.procedureEndPending = true;
    rs.block.blockDepth = rs.block.previousDepth = 2;
    rs.block.dropOneBar = true;
    rs.block.caseArmLine = caseArm;
    rs.source.pendingLine = "CASE n = 2";
    WriteListingLine(rs);
    EXPECT_EQ(rs.block.previousDepth, caseArm ? 2 : 1);
    EXPECT_EQ(f.Bytes(), "    0 :   2    |  CASE n = 2 \r\n");
  }
}

// Two ways to skip a line: the listing is off, or it is on with a procedure header pending. The
// output stays empty, but page line, depth and invisible count advance as for a written line, so
// the lines that follow start from the right state.
TEST(WriteListingLine, SkippedLinesStillCountOnThePage) {
  struct Skip {
    bool listingOn;
    bool procHeaderPending;
  };
  for (Skip s : {Skip{false, false}, Skip{true, true}}) {
    ListingFixture f;
    RunState& rs = *f.rs;
    rs.options.listingOn = s.listingOn;
    rs.block.procHeaderPending = s.procHeaderPending;
    rs.block.blockDepth = 3;
    rs.source.pendingLine = "PROCEDURE ;";
    rs.source.invisibleCount = 7;
    rs.page.line = 70;  // beyond the page: no page is started either
    WriteListingLine(rs);
    EXPECT_EQ(rs.page.line, 71);
    EXPECT_EQ(rs.block.previousDepth, 3);
    EXPECT_EQ(rs.source.invisibleCount, 0);
    EXPECT_EQ(f.Bytes(), "");
  }
}

TEST(WriteListingLine, BarsUseFormatChar) {
  ListingFixture f;
  RunState& rs = *f.rs;
  // 179 is 0xB3, above the range of a signed char; the bar must come out as that single byte.
  rs.options.formatChar = 179;
  rs.block.blockDepth = rs.block.previousDepth = 2;
  rs.source.pendingLine = "x";
  WriteListingLine(rs);
  EXPECT_EQ(f.Bytes(), "    0 :   2    \xb3   \xb3  x \r\n");
}

// The bars of one line follow the columns and the bar character as they stand for that line,
// whatever the lines before it drew.
TEST(WriteListingLine, BarsFollowChangedColumnsAndCharacter) {
  // Depth and previous depth are kept equal throughout, so no line opens a block and no bar entry
  // is spent: the 4 set for level 2 still shows in the lines "c", "d" and "e".
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.block.blockDepth = rs.block.previousDepth = 3;
  auto list = [&](std::string_view statement) {
    rs.source.pendingLine = statement;
    WriteListingLine(rs);
  };
  list("a");
  BarOffset(rs.block.barOffset, 2) =
      4;  // a new level 2 opened further right: 4 blanks, 2 more, the bar
  list("b");
  // One level fewer and then two more: the bars must shrink and grow again with the same columns,
  // levels 3 and 4 still having the entry 0.
  rs.block.blockDepth = rs.block.previousDepth = 2;
  list("c");
  rs.block.blockDepth = rs.block.previousDepth = 4;
  list("d");
  // Changes the outermost level and the character together, so every bar of the line differs from
  // the one before. Level 1 now has 2 + 2 blanks before its bar instead of three.
  BarOffset(rs.block.barOffset, 1) = 2;
  rs.options.formatChar = '!';
  list("e");
  EXPECT_EQ(f.Bytes(),
            "    0 :   3    |   |   |  a \r\n"
            "    0 :   3    |      |   |  b \r\n"
            "    0 :   2    |      |  c \r\n"
            "    0 :   4    |      |   |   |  d \r\n"
            "    0 :   4     !      !   !   !  e \r\n");
}

// Each line's number is its own, in five columns or more, whether it follows the last one or not.
TEST(WriteListingLine, NumbersAcrossCarriesAndJumps) {
  ListingFixture f;
  RunState& rs = *f.rs;
  std::string expected;
  // Covers a digit more (9 to 10, 99999 to 100000), a jump over several numbers, a fall from six
  // digits back to one, which must bring the leading blanks back, and 0.
  for (double number : {8., 9., 10., 99., 100., 99998., 99999., 100000., 100001., 7., 8., 0., 1.}) {
    rs.counters.lineNumber = number;
    rs.source.pendingLine = "x";
    WriteListingLine(rs);
  }
  EXPECT_EQ(f.Bytes(),
            "    8 :   0   x \r\n"
            "    9 :   0   x \r\n"
            "   10 :   0   x \r\n"
            "   99 :   0   x \r\n"
            "  100 :   0   x \r\n"
            "99998 :   0   x \r\n"
            "99999 :   0   x \r\n"
            "100000 :   0   x \r\n"
            "100001 :   0   x \r\n"
            "    7 :   0   x \r\n"
            "    8 :   0   x \r\n"
            "    0 :   0   x \r\n"
            "    1 :   0   x \r\n");
}

// The D column is the depth right-aligned in two columns, wider where the depth needs it, and
// a blank; it follows the marker's column.
TEST(WriteListingLine, DepthColumnTakesTwoColumnsOrMore) {
  // The expected text is the front without the include marker. -9 fills the two columns, -10 needs
  // three and moves what follows one place to the right.
  const std::vector<std::pair<int, std::string>> cases = {
      {-1000, "    1 :  -1000 "}, {-100, "    1 :  -100 "}, {-99, "    1 :  -99 "},
      {-10, "    1 :  -10 "},     {-9, "    1 :  -9 "},     {-1, "    1 :  -1 "},
      {0, "    1 :   0 "},        {9, "    1 :   9 "},      {10, "    1 :  10 "},
      {99, "    1 :  99 "},       {100, "    1 :  100 "},   {4321, "    1 :  4321 "},
      {-108, "    1 :  -108 "},   {-999, "    1 :  -999 "}, {999, "    1 :  999 "},
      {1000, "    1 :  1000 "},
  };
  for (bool include : {false, true}) {
    for (const auto& [depth, front] : cases) {
      SCOPED_TRACE("depth " + std::to_string(depth) + (include ? " in a called file" : ""));
      ListingFixture f;
      RunState& rs = *f.rs;
      // Wide enough that no depth here makes the writer break the line; only the columns in front
      // are compared.
      rs.options.lineWidth = 1000;
      rs.block.blockDepth = rs.block.previousDepth = depth;
      rs.flags.inIncludeFile = include;
      rs.counters.lineNumber = 1;
      rs.source.pendingLine = "x";
      WriteListingLine(rs);
      std::string expected = front;
      // The number's five columns and " :" take indexes 0 to 6, a blank follows, and the marker is
      // at 8. This holds while the line number has at most five digits. The marker replaces a
      // blank, so the depth doesn't move.
      if (include) expected[8] = '+';
      EXPECT_EQ(f.Bytes().substr(0, expected.size()), expected);
    }
  }
}

TEST(WriteListingLine, LevelsAboveFiftyAndBelowOneAreDrawnSafely) {
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.block.blockDepth = rs.block.previousDepth = 70;
  rs.source.pendingLine = "x";
  WriteListingLine(rs);
  rs.block.previousDepth = -3;  // a level opened below 0 after unbalanced closing keywords
  rs.block.blockDepth = -2;
  // The depth goes from -3 to -2, so this line opens a level although both are negative. Its entry
  // has to be found and spent like that of an ordinary level.
  BarOffset(rs.block.barOffset, -2) = 5;
  rs.source.pendingLine = "x";
  WriteListingLine(rs);
  EXPECT_EQ(BarOffset(rs.block.barOffset, -2), 0);
  std::string bytes = f.Bytes();
  // 70 bars of four columns do not fit in 255: the bar text is cut there, the line is too
  // wide and cannot be broken, so it is written whole and its trailing blank falls off at 255.
  EXPECT_EQ(bytes, "    0 :  70 " + Rep("   |", 63) + "  x\r\n" + "    0 :  -2   x \r\n");
}

// Narrow widths, deep nesting and lines with and without break characters: every call ends,
// ends its last line, and loses no character of the statement while the bars leave room.
TEST(WriteListingLine, NarrowWidthsAndDeepNestingAlwaysEnd) {
  // The empty line, one shorter than any width, one with many break characters, one with none, one
  // with printer codes, and one that fills the 255 characters a line can hold.
  const std::vector<std::string> statements = {
      "",
      "x",
      "a = b + c, d; (e) {f} ~g",
      std::string(60, 'X'),
      "\x1bGIF\x1bH " + std::string(50, 'X'),
      std::string(255, 'X'),
  };
  // A cut that takes nothing off the statement would make the writer loop without end, which a
  // plain assertion could not report; hence the time limit around all the combinations.
  FinishesWithin(60, [&] {
    for (int width = 1; width <= 20; ++width) {
      for (int depth : {0, 1, 3, 10, 60, 200}) {
        for (const std::string& statement : statements) {
          SCOPED_TRACE("width " + std::to_string(width) + " depth " + std::to_string(depth) +
                       " statement length " + std::to_string(statement.size()));
          ListingFixture f;
          RunState& rs = *f.rs;
          rs.options.lineWidth = width;
          // Page headings would add line ends of their own to the output, and the count below is
          // meant for the statement's rows.
          rs.options.pageLength = 0;
          rs.options.suppressPaging = true;
          rs.page.listingPage = -1;
          rs.block.blockDepth = rs.block.previousDepth = depth;
          rs.source.pendingLine = statement;
          // The four bytes are ESC G and ESC H; the letters of IF between them do take columns.
          rs.source.invisibleCount = statement.find('\x1b') == 0 ? 4 : 0;
          WriteListingLine(rs);
          std::string bytes = f.Bytes();
          ASSERT_GE(bytes.size(), 2u);
          EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
          // A row takes at least one character of the 255 a line can hold, which bounds the number
          // of rows.
          EXPECT_LE(CountOf(bytes, "\r\n"), 256);
          // Beyond these limits bars, indent and statement no longer fit in 255 characters
          // together, and the end of the statement may be cut off.
          if (depth <= 3 && statement.size() < 200) {
            EXPECT_EQ(CountOf(bytes, "X"), CountOf(statement, "X"));
          }
        }
      }
    }
  });
}

// Tries every byte value, so a byte added to or taken from the break characters shows up here. ESC
// (27) is left out of the control characters because a break after it would tear a printer code
// apart.
TEST(FindLineBreak, BreaksAfterEachBreakCharacterOnly) {
  // Width 30: the search starts at position 18 and meets the tested byte at position 11
  // before the indent blank at 2; without a break there it cuts hard at 18.
  for (int c = 0; c < 256; ++c) {
    bool breaks = (c < 32 && c != 27) || c == ' ' || c == '(' || c == ',' || c == ';' || c == '{' ||
                  c == '~' || c == 127;
    // Built with the count constructor, so that byte 0 becomes a character of the string; in a C
    // string it would end the text.
    const Line pending("  abcdefgh" + std::string(1, char(c)) + "ijklmnopqrstuvwx");
    EXPECT_EQ(FindLineBreak(Line(), pending, 30), breaks ? 11 : 18) << "byte " << c;
  }
}

TEST(FindLineBreak, EdgeRules) {
  struct BreakCase {
    const char* what;
    int width;
    std::string bars;
    std::string pending;
    // Counted from 1 and equal to the number of characters that stay on the row, the break
    // character among them.
    int expected;
  };
  // The search starts at width - 12, the room behind the front columns, and goes down. In the
  // first case bars and indent end at position 6; a break there would leave a row without any
  // statement, so the cut is at 30 - 12 = 18. In the second the blank after X is at 4 + 4 = 8 and
  // is taken. Width 13 starts at 1, where only the indent is, and falls back to 13.
  const std::vector<BreakCase> cases = {
      {"break right after the bars and indent is refused", 30, "   |", "  " + std::string(40, 'X'),
       18},
      {"break after the bars and indent plus one is taken", 30, "   |",
       "  X " + std::string(40, 'X'), 8},
      {"width 13: only position 1 is tested, then the whole width", 13, "",
       "  " + std::string(20, 'X'), 13},
      {"width below 13 starts outside the text", 5, "", "  XXXXXXXXXX", 5},
      {"bars wider than the width", 20, Rep("   |", 10), "  x = 1", 8},
      {"a wide line is searched from its last position that fits", 300, "",
       std::string(200, 'X') + " " + std::string(54, 'X'), 201},
      {"a wide line without break keeps 254 positions at most", 300, "", std::string(255, 'X'),
       254},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindLineBreak(Line(c.bars), Line(c.pending), c.width), c.expected);
  }
}

struct EmphasisCase {
  bool highlight, underline, capitalize;
  std::string expected;
  // Bytes inserted: ESC G and ESC H make 4, the two underline codes of three bytes make 6, both
  // pairs 10. Capitals replace bytes and add nothing.
  int shift;
};

// Runs through all the combinations of the three options but highlight, underline and capitals
// only as one keyword sees them. With both codes on, highlight is the outer pair and underline the
// inner one, so they close in reverse order.
TEST(EmphasizeKeyword, PutsCodesAndCapitals) {
  const std::vector<EmphasisCase> cases = {
      {false, false, false, "if x", 0},
      {false, false, true, "IF x", 0},
      {true, false, false, "\x1bGif\x1bH x", 4},
      {false, true, false, "\x1b-1if\x1b-0 x", 6},
      {true, false, true, "\x1bGIF\x1bH x", 4},
      {false, true, true, "\x1b-1IF\x1b-0 x", 6},
      {true, true, false, "\x1bG\x1b-1if\x1b-0\x1bH x", 10},
      {true, true, true, "\x1bG\x1b-1IF\x1b-0\x1bH x", 10},
  };
  for (const EmphasisCase& c : cases) {
    SCOPED_TRACE(c.expected);
    auto rs = NewRunState();
    rs->options.highlightKeywords = c.highlight;
    rs->options.underlineKeywords = c.underline;
    rs->options.capitalizeKeywords = c.capitalize;
    rs->source.pendingLine = "if x";
    rs->source.wordStart = 1;
    EmphasizeKeyword(*rs, "IF");
    EXPECT_EQ(rs->source.pendingLine.view(), c.expected);
    EXPECT_EQ(rs->source.emphasisShift, c.shift);
    EXPECT_EQ(rs->source.invisibleCount, c.shift);
  }
}

// Sets no option, so it relies on a new state having capitals on and both kinds of code off.
TEST(EmphasizeKeyword, CapitalsOverwriteTheKeywordsOwnBytesOnly) {
  // Keywords of every length a word can have, between a blank and " y"; the words need not be
  // real keywords here.
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdef";
  for (size_t n = 1; n <= 32; ++n) {
    auto rs = NewRunState();
    std::string lower = letters.substr(0, n);
    std::string upper = lower;
    // Shifts by the distance between the cases, which works because `letters` holds lower case
    // letters only.
    for (char& c : upper) c = char(c - 'a' + 'A');
    rs->source.pendingLine = "x " + lower + " y";
    rs->source.wordStart = 3;
    EmphasizeKeyword(*rs, Word(upper));
    EXPECT_EQ(rs->source.pendingLine.view(), "x " + upper + " y") << n;
  }
  // A line that ends inside the keyword's place keeps its length.
  auto rs = NewRunState();
  // The keyword has five letters, but the line has only positions 3 and 4 left for it; the other
  // three must not be appended.
  rs->source.pendingLine = "x en";
  rs->source.wordStart = 3;
  EmphasizeKeyword(*rs, "ENDDO");
  EXPECT_EQ(rs->source.pendingLine.view(), "x EN");
}

TEST(EmphasizeKeyword, LaterKeywordsAreFoundPastEarlierCodes) {
  auto rs = NewRunState();
  rs->options.highlightKeywords = true;
  rs->source.pendingLine = "do while x";
  rs->source.wordStart = 1;
  EmphasizeKeyword(*rs, "DO");
  // The first call left an emphasisShift of 4, so the word is looked for at 4 + 4 = 8, just behind
  // ESC G, DO, ESC H and the blank. Keywords must therefore be emphasized from left to right: the
  // shift counts every code inserted so far.
  rs->source.wordStart = 4;  // position in the source line, without codes
  EmphasizeKeyword(*rs, "WHILE");
  EXPECT_EQ(rs->source.pendingLine.view(), "\x1bGDO\x1bH \x1bGWHILE\x1bH x");
  EXPECT_EQ(rs->source.emphasisShift, 8);
  EXPECT_EQ(rs->source.invisibleCount, 8);
}

TEST(EmphasizeKeyword, InsertionsAreCutAt255) {
  auto rs = NewRunState();
  rs->options.highlightKeywords = true;
  rs->options.underlineKeywords = true;
  Line text(std::string(249, 'x'));
  text.append("else");
  rs->source.pendingLine = text;
  rs->source.wordStart = 250;
  EmphasizeKeyword(*rs, "ELSE");
  // 249 + highlightOn (2) + underlineOn (3) leaves room for the first character only.
  EXPECT_EQ(rs->source.pendingLine.view(), std::string(249, 'x') + "\x1bG\x1b-1E");
  // The count takes in all four codes in full, although the closing ones were cut off at the end
  // of the line.
  EXPECT_EQ(rs->source.invisibleCount, 10);
}

TEST(EmphasizeKeyword, UsesThePrinterProfile) {
  auto rs = NewRunState();
  rs->options.highlightKeywords = true;
  rs->options.capitalizeKeywords = true;
  // Four bytes to switch on and two to switch off, so the shift of 6 can only come from the
  // profile's own lengths.
  rs->printer.highlightOn = "\x1b\x45\x1b\x47";
  rs->printer.highlightOff = "\x1b\x46";
  rs->source.pendingLine = "x = 1 && case";
  rs->source.wordStart = 10;
  EmphasizeKeyword(*rs, "CASE");
  // The literal is split before CASE because C and A are hexadecimal digits and would be read as
  // part of the escape \x47.
  EXPECT_EQ(rs->source.pendingLine.view(),
            "x = 1 && \x1b\x45\x1b\x47"
            "CASE\x1b\x46");
  EXPECT_EQ(rs->source.emphasisShift, 6);
}

}  // namespace

// Whole small programs through the scanner into the listing.
namespace {

// The end line's text has to be in place before the scan, since the scan lists it as the last
// line.
std::string ListSource(ScanFixture& rs, const std::vector<std::string>& lines) {
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, lines);
  return rs.Listing();
}

// The source's own indentation is gone from the listing and names come out in capitals; the bars
// alone show the nesting. The end line takes the next number, 7, like a line of the source.
TEST(ListingPipeline, BlocksGetTheirDepthAndBars) {
  auto rs = NewScanState();
  std::string listing =
      ListSource(rs, {"* demo", "IF x > 1", "   y = 2", "ELSE", "   y = 3", "ENDIF"});
  EXPECT_EQ(listing,
            "    1 :   0   * demo \r\n"
            "    2 :   1   IF X > 1 \r\n"
            "    3 :   1    |  Y = 2 \r\n"
            "    4 :   1    |  ELSE \r\n"
            "    5 :   1    |  Y = 3 \r\n"
            "    6 :   0   ENDIF \r\n"
            "    7 :   0   End of Main File: MAIN.PRG \r\n");
}

TEST(ListingPipeline, KeywordCodesAreListedAndTakeNoColumns) {
  auto rs = NewScanState();
  rs->options.highlightKeywords = true;
  std::string listing = ListSource(rs, {"if x > 1", "endif"});
  EXPECT_EQ(listing,
            "    1 :   1   \x1bGIF\x1bH X > 1 \r\n"
            "    2 :   0   \x1bGENDIF\x1bH \r\n"
            "    3 :   0   End of Main File: MAIN.PRG \r\n");
}

TEST(ListingPipeline, ProceduresAreSeparatedAndANewPageKeepsThemWhole) {
  auto rs = NewScanState();
  rs->options.pageLength = 12;
  rs->options.expandFiles = false;
  rs->names.runStamp = "12-21-1989 at 14:05:09";
  rs->names.pageTitle = "Listing for :  MAIN.PRG";
  rs->names.pageSubtitle = " Line :   D   Statement";
  // Called by hand, after the names are set, to write the heading of page 1; the scan starts a
  // page by itself only when the lines run out.
  NewPage(*rs);
  std::string listing = ListSource(
      rs, {"DO Start", "RETURN", "PROCEDURE Start", "x = 1", "RETURN", "PROCEDURE Stop", "RETURN"});
  // Only the pages after the first begin with a form feed, and the blank behind it moves their
  // first line one place to the right.
  auto heading = [](int page) {
    return std::string(page == 1 ? "" : "\f ") + std::string(60, ' ') + "Quillon 4c\r\n" +
           " 12-21-1989 at 14:05:09  -  -  Listing for :  MAIN.PRG" + std::string(68, ' ') +
           "Page " + std::to_string(page) + "\r\n" + " Line :   D   Statement\r\n" + "\r\n";
  };
  // Page 1 has 9 lines used after the separator; 9 + 6 > 12 starts page 2 before the
  // PROCEDURE line, which is numbered two past the separator's number.
  EXPECT_EQ(listing, heading(1) +
                         "    1 :   0   DO Start \r\n"
                         "    2 :   0   RETURN \r\n"
                         "    3 :   1   PROCEDURE Start \r\n"
                         "    4 :   1    |  X = 1 \r\n"
                         "    5 :   1    |  RETURN \r\n"
                         "    6 :   1   End of Procedure Start \r\n"
                         "    7 :   0  \r\n" +
                         heading(2) +
                         "    8 :   1   PROCEDURE Stop \r\n"
                         "    9 :   1    |  RETURN \r\n"
                         "   10 :   0   End of Procedure Stop \r\n"
                         "   11 :   0  \r\n"
                         "   12 :   0   End of Main File: MAIN.PRG \r\n");
}

}  // namespace
