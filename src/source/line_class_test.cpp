// Tests of the line classification: say lines, continuations, DEFINE lines.
#include "source/line_class.h"

#include <gtest/gtest.h>

#include "run/run_state.h"
#include "support/scan_fixture.h"

TEST(ClassifyLine, SayContinuationAndDefineLines) {
  auto rs = NewScanState();
  StatementState& st = rs->statement;
  ClassifyLine(*rs, "? a ;");
  EXPECT_TRUE(st.sayLine);
  EXPECT_TRUE(st.lineContinues);
  ClassifyLine(*rs, "b");
  EXPECT_TRUE(st.sayLine);  // the statement's first line decides
  EXPECT_FALSE(st.lineContinues);
  ClassifyLine(*rs, "c ; ");  // a blank after the ";" does not continue
  EXPECT_FALSE(st.sayLine);
  EXPECT_FALSE(st.lineContinues);

  ClassifyLine(*rs, "   define bar 1 of p");
  EXPECT_TRUE(st.defineLine);
  for (std::string_view comment : {"&& note", "NOTE this", "*x", "  * y"}) {
    ClassifyLine(*rs, comment);
    EXPECT_TRUE(st.defineLine) << comment;
  }
  for (std::string_view other : {"NOTEPAD = 1", "note ", "DEFINE", "DEFINE  ", "DEFINEX = 1"}) {
    ClassifyLine(*rs, "DEFINE BAR 2 OF p");
    ClassifyLine(*rs, other);
    EXPECT_FALSE(st.defineLine) << other;
  }
}

TEST(ClassifyLine, TheFirstOrdinaryLineClosesAMenuLevel) {
  auto rs = NewScanState();
  rs->statement.popupLevelOpen = true;
  rs->block.blockDepth = 1;
  ClassifyLine(*rs, "x = 1");
  EXPECT_EQ(rs->block.blockDepth, 0);
  EXPECT_FALSE(rs->statement.popupLevelOpen);
  ClassifyLine(*rs, "y = 1");
  EXPECT_EQ(rs->block.blockDepth, 0);
}
