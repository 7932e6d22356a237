// Tests of the "End of Procedure " separator: its lines, numbers and depths.
#include "source/procedure_end.h"

#include <gtest/gtest.h>

#include "listing/listing_line.h"
#include "state/run_state.h"
#include "support/listing_fixture.h"

namespace {

// Inside procedure Alpha (level 1), the line PROCEDURE Beta has been scanned: block tracking
// raised the depth to 2, asked for one bar fewer and for the separator.
void PrepareSecondProcedure(RunState& rs) {
  rs.block.blockDepth = 2;
  rs.block.previousDepth = 1;
  rs.block.dropOneBar = true;
  rs.block.procedureEndPending = true;
  BarOffset(rs.block.barOffset, 2) = 1;
  rs.counters.lineNumber = 5;
  rs.counters.openProcedures = 2;
  rs.names.currentProcName = "Alpha";
  rs.names.nextProcName = "Beta";
  rs.source.pendingLine = "PROCEDURE Beta";
}

TEST(WriteEndOfProcedure, BetweenTwoProcedures) {
  ListingFixture f;
  RunState& rs = *f.rs;
  PrepareSecondProcedure(rs);
  rs.page.line = 10;
  WriteEndOfProcedure(rs, false);
  EXPECT_EQ(rs.block.blockDepth, 1);  // one level less than on entry
  EXPECT_EQ(rs.block.previousDepth, 0);
  EXPECT_EQ(rs.counters.lineNumber, 7);
  EXPECT_EQ(rs.page.line, 12);
  EXPECT_EQ(rs.counters.openProcedures, 1);
  EXPECT_FALSE(rs.block.procedureEndPending);
  EXPECT_EQ(rs.names.currentProcName.view(), "Beta");
  EXPECT_TRUE(rs.names.nextProcName.empty());

  // The PROCEDURE line itself follows, two numbers on.
  rs.source.pendingLine = "PROCEDURE Beta";
  WriteListingLine(rs);
  EXPECT_EQ(f.Bytes(),
            "    5 :   1   End of Procedure Alpha \r\n"
            "    6 :   0  \r\n"
            "    7 :   1   PROCEDURE Beta \r\n");
}

TEST(WriteEndOfProcedure, AtTheEndOfTheFile) {
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.block.blockDepth = rs.block.previousDepth = 1;
  rs.counters.lineNumber = 20;
  rs.counters.openProcedures = 1;
  rs.names.currentProcName = "Beta";
  WriteEndOfProcedure(rs, true);
  EXPECT_EQ(rs.block.blockDepth, 0);
  EXPECT_EQ(rs.block.previousDepth, 0);
  EXPECT_EQ(rs.counters.lineNumber, 22);
  EXPECT_EQ(rs.counters.openProcedures, 0);
  EXPECT_TRUE(rs.names.currentProcName.empty());
  EXPECT_EQ(f.Bytes(),
            "   20 :   0   End of Procedure Beta \r\n"
            "   21 :   0  \r\n");
}

TEST(WriteEndOfProcedure, KeepsTheBarsOfEnclosingLevels) {
  // A procedure at level 2 (inside an open block): the empty line is drawn with the bar of
  // the level still open.
  ListingFixture f;
  RunState& rs = *f.rs;
  rs.block.blockDepth = rs.block.previousDepth = 2;
  rs.counters.lineNumber = 30;
  rs.counters.openProcedures = 1;
  rs.names.currentProcName = "Inner";
  WriteEndOfProcedure(rs, true);
  EXPECT_EQ(rs.block.blockDepth, 1);
  EXPECT_EQ(f.Bytes(),
            "   30 :   1    |  End of Procedure Inner \r\n"
            "   31 :   1    | \r\n");
}

TEST(WriteEndOfProcedure, WithTheListingOffOnlyCounts) {
  ListingFixture f;
  RunState& rs = *f.rs;
  PrepareSecondProcedure(rs);
  rs.options.listingOn = false;
  WriteEndOfProcedure(rs, false);
  EXPECT_EQ(rs.block.blockDepth, 1);
  EXPECT_EQ(rs.counters.lineNumber, 7);
  EXPECT_EQ(rs.page.line, 2);
  EXPECT_EQ(f.Bytes(), "");
}

}  // namespace
