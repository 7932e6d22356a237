// Tests of the elapsed time and the totals block and screen.
#include "run/totals.h"

#include <gtest/gtest.h>

#include "state/run_state.h"
#include "support/test_support.h"

namespace {

void SetClock(RunState& rs, int hour, int minute, int second) {
  rs.machine.clock.fixedTime.hour = hour;
  rs.machine.clock.fixedTime.minute = minute;
  rs.machine.clock.fixedTime.second = second;
}

void SetStart(RunState& rs, int hour, int minute, int second) {
  rs.counters.startHour = hour;
  rs.counters.startMinute = minute;
  rs.counters.startSecond = second;
}

// Every case starts at 10:20:30 and sets the clock to that time plus the duration, so the expected
// text comes straight from the case.
TEST(ElapsedText, Durations) {
  struct Case {
    int h, m, s;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 5, " 1 Minute  5 Seconds"},
      {1, 0, 0, " 1 Hour "},
      {0, 0, 45, "45 Seconds"},
      {2, 30, 1, " 2 Hours 30 Minutes  1 Second"},
      {0, 0, 0, ""},
      {23, 59, 59, "23 Hours 59 Minutes 59 Seconds"},
  };
  for (const Case& c : cases) {
    auto rs = NewRunState();
    SetStart(*rs, 10, 20, 30);
    // Works in seconds of the day and wraps at midnight. For 23:59:59 the sum is 123629, which
    // becomes 37229 after the wrap: 10:20:29, one second before the start time.
    int total = ((10 + c.h) * 60 + 20 + c.m) * 60 + 30 + c.s;
    total %= 24 * 3600;
    SetClock(*rs, total / 3600, total / 60 % 60, total % 60);
    EXPECT_EQ(ElapsedText(*rs), c.text) << c.h << ":" << c.m << ":" << c.s;
  }
}

// The hour and minute differences come out as 0 and the seconds as 20, with no carry needed.
TEST(ElapsedText, AcrossMidnight) {
  auto rs = NewRunState();
  SetStart(*rs, 23, 59, 50);
  SetClock(*rs, 0, 0, 10);
  EXPECT_EQ(ElapsedText(*rs), "20 Seconds");
}

// A run with known counters and an open listing, ready for WriteTotals. The members are built in
// order and destroyed in reverse, so the temporary directory exists before the state and outlasts
// it.
struct TotalsRun {
  TempDir dir;
  std::unique_ptr<RunState> rs = NewRunState();
  TotalsRun() {
    RunCounters& n = rs->counters;
    n.includeCount = 2;
    n.procedureCount = 3;
    n.distinctVariables = 4;
    n.variableUses = 17;
    n.listingLineCount = 123;
    rs->page.xrefPage = 2;
    rs->page.listingPage = 5;
    rs->names.inputName = "Abc.Prg";
    rs->names.outputName = "Abc.Fmt";
    // The clock stands at 14:05:09, so the differences are 23, 60 and 10; the minute carry makes
    // the hours 24, which wrap to 0, leaving "10 Seconds".
    SetStart(*rs, 14, 4, 59);  // ten seconds before the clock
    OpenListing(*rs);
  }
  // WriteTotals closes the output, so the bytes read back include what was still buffered. Call it
  // once per run, as the listing is closed afterwards.
  std::string Write() {
    WriteTotals(*rs);
    return ReadFileBytes("OUT.FMT");
  }
  std::string Row(int row) { return ConsoleRowText(rs->machine.console, row); }
};

// Nine blanks stand before the label in the output; on the screen the same line is centered
// instead.
const char kTimeLine[] = "         Time Taken to Process this file:  10 Seconds\r\n\f";

TEST(WriteTotals, AllReportsOn) {
  TotalsRun run;
  WriteFileBytes("VellVars.Add", "v");
  WriteFileBytes("VellProc.Add", "p");
  WriteFileBytes("VellInc.Add", "i");
  // This text has no line end, so the first of the two empty lines before the totals only finishes
  // it, and the second shows as a blank line.
  TextWrite(run.rs->files.listingFile, "listing");
  std::string bytes = run.Write();
  EXPECT_EQ(bytes, std::string("listing\r\n\r\n"
                               "            Totals:\r\n"
                               "     Number Include Files      :     2\r\n"
                               "     Total Number Procedures   :     3\r\n"
                               "     Total Different Variables :     4\r\n"
                               "     Total Variables Used      :    17\r\n"
                               "     Total Lines Processed     :   123\r\n"
                               "     Cross Reference Pages     :     2\r\n"
                               "     Total Pages in Listing    :     5\r\n") +
                       kTimeLine);
  // Fills a row to the full 80 columns; the text must not be longer than that, as the count of
  // blanks is unsigned.
  auto pad = [](std::string s) { return s + std::string(80 - s.size(), ' '); };
  EXPECT_EQ(run.Row(8),
            pad(" Number Include Files      :     2     Total Lines Processed   :   123"));
  EXPECT_EQ(run.Row(9),
            pad(" Total Different Variables :     4     Total Variables Used    :    17"));
  EXPECT_EQ(run.Row(10),
            pad(" Cross Reference Pages     :     2     Total Pages in Listing  :     5"));
  // The text is 40 characters long, so centering starts it at column 20, after 19 blanks. The 44
  // characters of the time line start at column 18.
  EXPECT_EQ(run.Row(13), pad(std::string(19, ' ') + "Input File Abc.Prg   Output File Abc.Fmt"));
  EXPECT_EQ(run.Row(15),
            pad(std::string(17, ' ') + "Time Taken to Process this file:  10 Seconds"));
  // Columns count from 1 and string positions from 0, so column 40 is position 39.
  EXPECT_EQ(run.Row(17).substr(39, 16), "Have a good day!");
  EXPECT_NE(run.Row(19).substr(49), std::string(31, ' '));
  EXPECT_EQ(run.Row(20), std::string(80, ' '));  // the signature line does not wrap

  Console& c = run.rs->machine.console;
  EXPECT_EQ(ConsoleAttrAt(c, 1, 8), 0x1F);  // white on blue
  EXPECT_EQ(ConsoleAttrAt(c, 1, 1), 0x07);  // cleared by the mode switch
  EXPECT_EQ(c.textAttr, run.rs->screen.savedTextAttr);
  EXPECT_EQ(ConsoleWhereX(c), 1);
  EXPECT_EQ(ConsoleWhereY(c), 24);
  EXPECT_EQ(c.bells, 3);
  EXPECT_TRUE(run.rs->machine.terminal.printScreenAtExit);
  EXPECT_FALSE(WriterIsOpen(run.rs->files.listingFile));
  // Files of the user's under the overflow names are not the run's: they stay.
  EXPECT_EQ(ReadFileBytes("VellVars.Add"), "v");
  EXPECT_EQ(ReadFileBytes("VellProc.Add"), "p");
  EXPECT_EQ(ReadFileBytes("VellInc.Add"), "i");
}

TEST(WriteTotals, IndexAndCrossReferenceOff) {
  TotalsRun run;
  RunOptions& o = run.rs->options;
  // All three flags must be off, since a single one keeps the include and procedure counts.
  o.indexAlpha = o.indexNumeric = o.indexBoth = false;
  o.crossReferenceOn = false;
  EXPECT_EQ(run.Write(), std::string("\r\n\r\n"
                                     "            Totals:\r\n"
                                     "     Total Lines Processed     :   123\r\n"
                                     "     Total Pages in Listing    :     5\r\n") +
                             kTimeLine);
  // The 25 leading blanks and the 30 characters of label and number make the 55 compared.
  EXPECT_EQ(run.Row(8).substr(0, 55), std::string(25, ' ') + "Total Lines Processed  :   123");
  EXPECT_EQ(run.Row(9).substr(0, 55), std::string(25, ' ') + "Total Pages in Listing :     5");
  EXPECT_EQ(run.Row(10), std::string(80, ' '));
}

TEST(WriteTotals, OneIndexFlagCountsAsIndexOn) {
  TotalsRun run;
  RunOptions& o = run.rs->options;
  // The numeric index flag is left as it was, and alone it brings back the procedure count.
  o.indexAlpha = o.indexBoth = false;
  o.crossReferenceOn = false;
  std::string bytes = run.Write();
  EXPECT_NE(bytes.find("     Total Number Procedures   :     3\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("Cross Reference Pages"), std::string::npos);
  EXPECT_EQ(run.Row(9).substr(0, 55), std::string(25, ' ') + "Total Pages in Listing :     5");
}

TEST(WriteTotals, PagingSuppressed) {
  TotalsRun run;
  run.rs->options.suppressPaging = true;
  std::string bytes = run.Write();
  // Both page counts have "Pages" in their label, so one search covers them.
  EXPECT_EQ(bytes.find("Pages"), std::string::npos);
  EXPECT_NE(bytes.find("     Total Variables Used      :    17\r\n"
                       "     Total Lines Processed     :   123\r\n"
                       "         Time Taken"),
            std::string::npos);
  // The screen totals stop after the variables on row 9, before the page row.
  EXPECT_EQ(run.Row(10), std::string(80, ' '));
}

TEST(WriteTotals, ShortRunHasNothingAfterTheTimeLabel) {
  TotalsRun run;
  // The start equals the clock, so the differences 23, 59 and 60 all roll over to zero and the
  // elapsed text is empty.
  SetStart(*run.rs, 14, 5, 9);
  // Seven digits are wider than the field of 5: the number is written in full, without padding.
  run.rs->counters.listingLineCount = 1234567;
  std::string bytes = run.Write();
  EXPECT_NE(bytes.find("     Total Lines Processed     : 1234567\r\n"), std::string::npos);
  // The 46 bytes are 9 blanks, the label of 34 with its two closing blanks, the line end and the
  // form feed.
  EXPECT_EQ(bytes.substr(bytes.size() - 46), "         Time Taken to Process this file:  \r\n\f");
}

}  // namespace
