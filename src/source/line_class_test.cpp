// Tests of the line classification: say lines, continuations, DEFINE lines.
#include "source/line_class.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/scan_fixture.h"

TEST(ClassifyLine, SayContinuationAndDefineLines) {
  auto rs = NewScanState();
  StatementState& st = rs->statement;
  ClassifyLine(rs->statement, rs->block.blockDepth, "? a ;");
  EXPECT_TRUE(st.sayLine);
  EXPECT_TRUE(st.lineContinues);
  ClassifyLine(rs->statement, rs->block.blockDepth, "b");
  EXPECT_TRUE(st.sayLine);  // the statement's first line decides
  EXPECT_FALSE(st.lineContinues);
  ClassifyLine(rs->statement, rs->block.blockDepth,
               "c ; ");  // a blank after the ";" does not continue
  EXPECT_FALSE(st.sayLine);
  EXPECT_FALSE(st.lineContinues);

  ClassifyLine(rs->statement, rs->block.blockDepth, "   define bar 1 of p");
  EXPECT_TRUE(st.defineLine);
  for (std::string_view comment : {"&& note", "NOTE this", "*x", "  * y"}) {
    ClassifyLine(rs->statement, rs->block.blockDepth, comment);
    EXPECT_TRUE(st.defineLine) << comment;
  }
  for (std::string_view other : {"NOTEPAD = 1", "note ", "DEFINE", "DEFINE  ", "DEFINEX = 1"}) {
    ClassifyLine(rs->statement, rs->block.blockDepth, "DEFINE BAR 2 OF p");
    ClassifyLine(rs->statement, rs->block.blockDepth, other);
    EXPECT_FALSE(st.defineLine) << other;
  }
}

TEST(ClassifyLine, TheFirstOrdinaryLineClosesAMenuLevel) {
  auto rs = NewScanState();
  rs->statement.popupLevelOpen = true;
  rs->block.blockDepth = 1;
  ClassifyLine(rs->statement, rs->block.blockDepth, "x = 1");
  EXPECT_EQ(rs->block.blockDepth, 0);
  EXPECT_FALSE(rs->statement.popupLevelOpen);
  ClassifyLine(rs->statement, rs->block.blockDepth, "y = 1");
  EXPECT_EQ(rs->block.blockDepth, 0);
}

// Lines of 15, 16 and 17 bytes (either side of one 16-byte look), of 64 and 65 (either side of
// the inline shape) and the longest, 255. The bytes after each line are no blanks and say
// marks, which must count for nothing.
TEST(ShapeOfReadLine, TrimsAndFindsSayMarksInTheLineOnly) {
  const std::string b15(15, ' '), b16(16, ' '), b63(63, ' '), b64(64, ' ');
  struct Case {
    std::string line;
    size_t from, length;  // where the trimmed text lies in the line
    bool sayMark;
  } cases[] = {
      {"", 0, 0, false},
      {"   ", 0, 0, false},
      {"x", 0, 1, false},
      {"  SKIP         ", 2, 4, false},  // 15 bytes
      {"@" + b15, 0, 1, true},           // 16
      {b16 + "?", 16, 1, true},          // 17
      {b15 + "x", 15, 1, false},         // 16
      {b16, 0, 0, false},
      {b16 + " ", 0, 0, false},
      {"  ? x  ", 2, 3, true},
      {"a" + std::string(30, ' ') + "b", 0, 32, false},
      {" a" + std::string(30, ' ') + "b", 1, 32, false},  // 33
      {b63 + "z", 63, 1, false},                          // 64
      {b64 + "z", 64, 1, false},                          // 65
      {"z" + b64, 0, 1, false},                           // 65
      {b64 + "@" + b64, 64, 1, true},                     // 129
      {b64 + "?", 64, 1, true},                           // 65: the mark in the last 16 only
      {std::string(100, ' '), 0, 0, false},
      {"x" + std::string(99, ' '), 0, 1, false},
      {std::string(99, ' ') + "x", 99, 1, false},
      {"a" + std::string(253, ' ') + "b", 0, 255, false},
      {std::string(200, ' ') + "?" + std::string(54, ' '), 200, 1, true},  // 255
  };
  for (const Case& c : cases) {
    std::string bytes = c.line + std::string(kTextViewSlack, '@');
    bytes[c.line.size()] = 'x';
    const std::string_view line(bytes.data(), c.line.size());
    const LineShape shape = ShapeOfReadLine(line);
    EXPECT_EQ(shape.trimmed, line.substr(c.from, c.length)) << '"' << c.line << '"';
    if (c.length > 0) {
      EXPECT_EQ(shape.trimmed.data(), line.data() + c.from) << c.line;
    }
    EXPECT_EQ(shape.sayMark, c.sayMark) << '"' << c.line << '"';
  }
}
