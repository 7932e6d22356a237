// The character cursor: delivery, numbering, trimming, the ends of the main and of a called
// file, and the status line.
#include "source/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/time_texts.h"
#include "index/index_state.h"
#include "listing/listing_line.h"
#include "platform/console.h"
#include "source/statement_scanner.h"
#include "state/run_state.h"
#include "support/scan_fixture.h"
#include "support/test_support.h"

namespace {

// One fetched line as the scanner sees it.
struct Fetched {
  double number;
  std::string text;
  bool operator==(const Fetched&) const = default;
};

// Requests characters until the input ends; returns the delivered characters and the lines
// fetched on the way (each with the number it will be listed with).
std::string Drain(RunState& rs, std::vector<Fetched>* fetched = nullptr) {
  std::string delivered;
  for (int guard = 0; guard < 100000 && !rs.flags.inputEnded; ++guard) {
    double before = rs.counters.lineNumber;
    NextChar(rs);
    if (rs.flags.inputEnded) break;
    delivered += char(rs.source.curChar);
    if (fetched && rs.counters.lineNumber != before)
      fetched->push_back({rs.counters.lineNumber, rs.source.lineText.str()});
  }
  return delivered;
}

void OpenMain(RunState& rs, const std::string& bytes) {
  OpenTextReaderOnBytes(rs.files.sourceFile, bytes, "MAIN.PRG");
}

std::string StatusCount(const RunState& rs) {  // row 24, columns 16 to 21
  return ConsoleRowText(rs.machine.console, 24).substr(15, 6);
}

}  // namespace

TEST(NextChar, DeliversUpperCaseWithOneBlankBeforeAndAfterEachLine) {
  auto rs = NewRunState();
  OpenMain(*rs, "a\r\n\r\n  b c  \r\n");
  std::vector<Fetched> fetched;
  // The empty start line's end blank; then each line: its leading blank, text, end blank.
  EXPECT_EQ(Drain(*rs, &fetched), std::string(" ") + " A " + "  " + " B C ");
  std::vector<Fetched> expected = {{1, "a"}, {2, ""}, {3, "b c"}};
  EXPECT_EQ(fetched, expected);
  EXPECT_TRUE(rs->flags.inputEnded);
  EXPECT_EQ(rs->source.lineText, "b c");  // the last line stays
  EXPECT_EQ(rs->counters.sourceLinesRead, 3);
}

TEST(NextChar, TrimsBlanksOnlyAndKeepsTabs) {
  auto rs = NewRunState();
  OpenMain(*rs, "   \tx = 1   \r\n\t \r\n");
  std::vector<Fetched> fetched;
  Drain(*rs, &fetched);
  std::vector<Fetched> expected = {{1, "\tx = 1"}, {2, "\t"}};
  EXPECT_EQ(fetched, expected);
}

TEST(NextChar, LongLinesKeepTheirFirst255Characters) {
  auto rs = NewRunState();
  std::string longLine = std::string(250, 'x') + "abcdefghij" + std::string(40, 'y');
  OpenMain(*rs, longLine + "\r\nnext\r\n");
  std::vector<Fetched> fetched;
  std::string delivered = Drain(*rs, &fetched);
  ASSERT_EQ(fetched.size(), 2u);
  EXPECT_EQ(fetched[0].text, longLine.substr(0, 255));
  EXPECT_EQ(fetched[1], (Fetched{2, "next"}));
  EXPECT_EQ(delivered, "  " + std::string(250, 'X') + "ABCDE" + "  NEXT ");
}

TEST(NextChar, FetchingAListsThePreviousLineAndPreparesTheNext) {
  auto rs = NewRunState();
  OpenMain(*rs, "one\r\ntwo\r\n");
  NextChar(*rs);  // the start line's end blank
  NextChar(*rs);  // fetches line 1
  EXPECT_EQ(rs->source.pendingLine, "one");
  EXPECT_TRUE(rs->source.linePending);
  EXPECT_EQ(rs->source.curCol, 1);
  EXPECT_EQ(rs->source.curChar, ' ');
  rs->source.emphasisShift = 6;
  rs->statement.afterDo = true;
  rs->statement.setOrCloseSeen = true;
  rs->statement.setProcedureSeen = true;
  rs->statement.procedureFileNext = true;
  rs->statement.wordOnLine = true;
  rs->block.caseArmLine = true;
  rs->source.curCol = 5;
  NextChar(*rs);  // fetches line 2
  EXPECT_EQ(rs->source.lineText, "two");
  EXPECT_EQ(rs->counters.lineNumber, 2);
  EXPECT_EQ(rs->source.emphasisShift, 0);
  EXPECT_FALSE(rs->statement.afterDo);
  EXPECT_FALSE(rs->statement.setOrCloseSeen);
  EXPECT_FALSE(rs->statement.setProcedureSeen);
  EXPECT_FALSE(rs->statement.procedureFileNext);
  EXPECT_FALSE(rs->statement.wordOnLine);
  EXPECT_FALSE(rs->block.caseArmLine);
}

TEST(NextChar, PutsThePendingProcedureWordBeforeTheNextLine) {
  auto rs = NewRunState();
  OpenMain(*rs, "  Main\r\n");
  rs->source.curCol = 2;
  rs->block.procHeaderPending = true;
  rs->names.procHeaderWord = "Procedure ";
  NextChar(*rs);
  EXPECT_EQ(rs->source.lineText, "Procedure Main");
  EXPECT_EQ(rs->source.pendingLine, "Procedure Main");
}

TEST(NextChar, EndOfMainFileLineIsWrittenOnce) {
  auto rs = NewRunState();
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  OpenMain(*rs, "x\r\n");
  std::vector<Fetched> fetched;
  Drain(*rs, &fetched);
  // Line 1 is x; the end line takes number 2 and the count moves on to 3.
  EXPECT_EQ(fetched, (std::vector<Fetched>{{1, "x"}}));
  EXPECT_EQ(rs->counters.lineNumber, 3);
  EXPECT_TRUE(rs->names.endOfMainLine.empty());
  // Found at its end again (as after a called file): no second end line.
  rs->flags.inputEnded = false;
  Drain(*rs);
  EXPECT_TRUE(rs->flags.inputEnded);
  EXPECT_EQ(rs->counters.lineNumber, 4);
}

TEST(NextChar, CalledFileEndsWithItsEndLineAndOneEmptyLine) {
  auto rs = NewRunState();
  OpenMain(*rs, "main\r\n");
  Drain(*rs);  // main line 1; the main file's end takes fetch 2
  ASSERT_EQ(rs->counters.lineNumber, 2);
  // As the expansion pass starts a called file.
  OpenTextReaderOnBytes(rs->files.includeFile, "sub line\r\n", "SUB.PRG");
  rs->names.includeName = "SUB.PRG";
  rs->flags.inputEnded = false;
  rs->flags.inIncludeFile = true;
  rs->source.lineText = "";
  ConsoleGotoXY(rs->machine.console, 50, 24);
  ConsoleWrite(rs->machine.console, "Include File Name:      SUB.PRG");

  std::vector<Fetched> fetched;
  NextChar(*rs);  // the emptied line's end blank
  NextChar(*rs);  // fetches the called file's first line
  EXPECT_EQ(rs->counters.lineNumber, 3);
  EXPECT_EQ(StatusCount(*rs), "    2I");
  Drain(*rs, &fetched);
  // The end line takes 4; the empty line from the main file is 5; the next fetch ends input.
  EXPECT_EQ(fetched, (std::vector<Fetched>{{5, ""}}));
  EXPECT_EQ(rs->counters.lineNumber, 6);
  EXPECT_FALSE(rs->flags.inIncludeFile);
  EXPECT_FALSE(TextIsOpen(rs->files.includeFile));
  EXPECT_EQ(StatusCount(*rs), "    3 ");
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 24).substr(49), std::string(31, ' '));
}

TEST(NextChar, StatusLineShowsTimeAndCount) {
  auto rs = NewRunState();
  OpenMain(*rs, "a\r\nb\r\n");
  Drain(*rs);
  std::string time = TimeText(rs->machine.clock);
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 23).substr(34, time.size()), time);
  EXPECT_EQ(StatusCount(*rs), "    2 ");
}

TEST(NextChar, NoStatusLineWhenNothingShowsTheScreen) {
  TempDir dir;
  auto rs = NewRunState();
  rs->machine.screenShown = false;
  OpenMain(*rs, "a\r\nb\r\n");
  std::string before =
      ConsoleRowText(rs->machine.console, 23) + ConsoleRowText(rs->machine.console, 24);
  Drain(*rs);
  EXPECT_EQ(ConsoleRowText(rs->machine.console, 23) + ConsoleRowText(rs->machine.console, 24),
            before);
  EXPECT_EQ(rs->counters.sourceLinesRead, 2);  // every line is still counted
}

TEST(SkipRestOfLine, DeliversTheEndOfLineBlankNext) {
  auto rs = NewRunState();
  rs->source.lineText = "x = 1 && note";
  rs->source.curCol = 8;
  rs->source.curChar = '&';
  SkipRestOfLine(*rs);
  EXPECT_EQ(rs->source.curChar, ' ');
  EXPECT_EQ(rs->source.curCol, 15);
  EXPECT_EQ(rs->counters.lineNumber, 0);  // no line fetched yet
}

// Whole lines through the scanner into the listing.
namespace {

// As the expansion pass starts a called file: its beginning line, then the file as input.
void StartCalledFile(RunState& rs, const std::string& name, const std::string& bytes) {
  rs.source.pendingLine = "*** Beginning of Include File:  " + name + " ***";
  WriteListingLine(rs);
  rs.counters.lineNumber += 1;
  OpenTextReaderOnBytes(rs.files.includeFile, bytes, name);
  rs.names.includeName = name;
  rs.flags.inputEnded = false;
  rs.flags.inIncludeFile = true;
  rs.source.lineText = "";
  rs.source.curChar = ' ';
}

}  // namespace

TEST(ListedLines, EmptyTrimmedAndTabbedLines) {
  auto rs = NewScanState();
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"  x = 1  ", "", "\tx = 2"});
  EXPECT_EQ(rs.Listing(),
            "    1 :   0   X = 1 \r\n"
            "    2 :   0  \r\n"
            "    3 :   0   \tX = 2 \r\n"
            "    4 :   0   End of Main File: MAIN.PRG \r\n");
}

TEST(ListedLines, CalledFileEndLineThenOneEmptyLineAndNoSecondEndOfMain) {
  auto rs = NewScanState();
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"x = 1"});
  StartCalledFile(*rs, "SUB.PRG", "y = 2\r\n");
  ScanStatements(*rs);
  EXPECT_TRUE(rs->flags.inputEnded);
  EXPECT_EQ(rs.Listing(),
            "    1 :   0   X = 1 \r\n"
            "    2 :   0   End of Main File: MAIN.PRG \r\n"
            "    3 :   0   *** Beginning of Include File:  SUB.PRG *** \r\n"
            "    5 : + 0   Y = 2 \r\n"
            "    6 :   0   *** End of Include File SUB.PRG *** \r\n"
            "    7 :   0  \r\n");
}

TEST(ListedLines, AProcedureOpenAtTheEndOfACalledFileIsClosedFirst) {
  auto rs = NewScanState();
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"x = 1"});
  StartCalledFile(*rs, "SUB.PRG", "PROCEDURE Sub1\r\nRETURN\r\n");
  ScanStatements(*rs);
  EXPECT_EQ(rs->counters.openProcedures, 0);
  EXPECT_EQ(rs.Listing(),
            "    1 :   0   X = 1 \r\n"
            "    2 :   0   End of Main File: MAIN.PRG \r\n"
            "    3 :   0   *** Beginning of Include File:  SUB.PRG *** \r\n"
            "    5 : + 1   PROCEDURE Sub1 \r\n"
            "    6 : + 1    |  RETURN \r\n"
            "    7 :   0   End of Procedure Sub1 \r\n"
            "    8 :   0  \r\n"
            "    9 :   0   *** End of Include File SUB.PRG *** \r\n"
            "   10 :   0  \r\n");
}

TEST(ListedLines, AProcedureOpenAtTheEndOfTheMainFileIsClosedBeforeTheEndLine) {
  auto rs = NewScanState();
  rs->names.endOfMainLine = "End of Main File: MAIN.PRG";
  ScanSource(*rs, {"FUNCTION Twice", "RETURN 2"});
  EXPECT_EQ(rs.Listing(),
            "    1 :   1   FUNCTION Twice \r\n"
            "    2 :   1    |  RETURN 2 \r\n"
            "    3 :   0   End of Procedure Twice \r\n"
            "    4 :   0  \r\n"
            "    5 :   0   End of Main File: MAIN.PRG \r\n");
}

TEST(ReadLine, ClassifiesTheLineAsReadBeforeTrimming) {
  // Only a ";" that is the line's last byte continues it: with blanks after it the next line
  // starts a statement of its own, so its FUNCTION is a definition and goes to the index.
  auto rs = NewScanState();
  ScanSourceText(*rs, "@ 1,1 SAY x ;  \r\nFUNCTION Half\r\nRETURN 1\r\n");
  EXPECT_EQ(rs.Listing(),
            "    1 :   0   @ 1,1 SAY X ; \r\n"
            "    2 :   1   FUNCTION Half \r\n"
            "    3 :   1    |  RETURN 1 \r\n"
            "    4 :   0   End of Procedure Half \r\n"
            "    5 :   0  \r\n");
  ASSERT_EQ(rs->counters.procTableCount, 1);
  EXPECT_EQ(rs->index.procTable[1].name.view().substr(0, 5), "Half ");
}
