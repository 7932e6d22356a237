// Whole runs through the run sequence, with scripted keys: the output of a small program
// byte for byte, ESC while processing, and the start-up defaults.
#include "run/run_sequence.h"

#include <gtest/gtest.h>

#include "platform/format.h"
#include "platform/io_error.h"
#include "state/run_state.h"
#include "support/test_support.h"

namespace {

const std::string kStamp = "12-21-1989 at 14:05:09";  // the fixed clock of the tests

std::string Lines(std::initializer_list<std::string> lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

}  // namespace

TEST(RunProgram, ASmallProgramWithTheDefaults) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x = 1\r\n? x\r\n");
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "A.PRG\r\rX");
  RunProgram(*rs);

  std::string expected =
      "\x0f\x1b"
      "2" +  // compressed print, 1/6-inch spacing
      Lines({
          Blanks(60) + "Quillon 4c",
          " " + kStamp + "  -  -  Listing for :  A.PRG" + Blanks(130 - 20 - 38 - 1) + "Page 1",
          " Line :   D   Statement",
          "",
          "    1 :   0   X = 1 ",
          "    2 :   0   ? X ",
          "    3 :   0   End of Main File: A.PRG ",
      }) +
      "\x0c " +  // the reports are 5 columns narrower
      Lines({
          Blanks(57) + "Quillon 4c",
          " " + kStamp + "  -  -  Cross Reference for :  A.PRG" + Blanks(125 - 28 - 38 - 1) +
              "Page 2",
          Blanks(108) + "Cross Reference Page 1",
          "",
          "     X     " + std::string("    1*") + "    2*",
          "",
          "",
          "            Totals:",
          "     Number Include Files      :     0",
          "     Total Number Procedures   :     0",
          "     Total Different Variables :     1",
          "     Total Variables Used      :     2",
          "     Total Lines Processed     :     4",
          "     Cross Reference Pages     :     1",
          "     Total Pages in Listing    :     2",
          Blanks(9) + "Time Taken to Process this file:  ",
      }) +
      "\x0c";
  EXPECT_EQ(ReadFileBytes("A.Fmt"), expected);
  EXPECT_FALSE(rs->flags.abortRequested);
  EXPECT_EQ(ReadFileBytes("A.PRG"), "x = 1\r\n? x\r\n");
}

TEST(RunProgram, EscWhileProcessingEndsTheOutputWithAFormFeed) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "A.PRG\r\rX\x1b");
  try {
    RunProgram(*rs);
    FAIL() << "the run went on after ESC";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  std::string output = ReadFileBytes("A.Fmt");
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.back(), '\x0c');
  EXPECT_EQ(output.find("Totals:"), std::string::npos);
}

TEST(RunProgram, EscAtThePromptsTouchesNoFile) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "A.PRG\r\x1b");
  RunProgram(*rs);
  EXPECT_TRUE(rs->flags.abortRequested);
  EXPECT_FALSE(PathExists("A.Fmt"));
}

TEST(RunProgram, WithoutReportsTheTitleStaysAndAPageStillStarts) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "A.PRG\r\rRBOX");  // no cross reference, no index
  RunProgram(*rs);
  std::string output = ReadFileBytes("A.Fmt");
  EXPECT_EQ(rs->names.pageTitle.str(), "Listing for :  A.PRG");
  EXPECT_EQ(rs->page.listingPage, 2);
  EXPECT_NE(output.find("\x0c "), std::string::npos);
  EXPECT_EQ(output.find("Cross Reference for"), std::string::npos);
}

TEST(RunProgram, TheOutputIsNeverTheInput) {
  TempDir dir;
  WriteFileBytes("A.PRG", "x = 1\r\n");
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "A.PRG\rA.PRG\rYX");
  EXPECT_THROW(RunProgram(*rs), RuntimeError);
  EXPECT_EQ(ReadFileBytes("A.PRG"), "x = 1\r\n");
}

// The same program in a memory area so small that the variable table spills again and again,
// and in the default area, gives the same output byte for byte. One case differs by design and
// is left out of the program: a name marked with character 254 (a name on the line after a
// split PROCEDURE heading) is written without the mark when it comes back from the overflow
// file.
TEST(RunProgram, ATinyMemoryAreaGivesTheSameOutput) {
  TempDir dir;
  std::string program;
  for (int i = 0; i < 400; ++i) {
    std::string n = std::to_string(i);
    program += "IF cnt" + std::to_string(i % 37) + " > " + n + "\r\n";
    program += "   total_" + std::to_string(i % 53) + " = price" + n + " * qty" +
               std::to_string(i % 11) + "\r\n";
    program += "ENDIF\r\n";
    if (i % 50 == 0) program += "PROCEDURE Step" + n + "\r\nRETURN\r\n";
  }
  WriteFileBytes("BIG.PRG", program);
  auto outputOf = [](size_t arenaBytes, bool& spilled) {
    auto rs = NewRunState();
    ArenaConfigure(rs->machine.memory, arenaBytes);
    KeyboardFromScript(rs->machine.keyboard, "BIG\rOUT.LST\rYX");
    RunProgram(*rs);
    spilled = rs->xref.nextFree > 1;  // a spill moved records past the header
    return ReadFileBytes("OUT.LST");
  };
  bool tinySpilled = false, largeSpilled = false;
  std::string tiny = outputOf(2048, tinySpilled);
  std::string large = outputOf(size_t(64) << 20, largeSpilled);
  EXPECT_TRUE(tinySpilled);
  EXPECT_FALSE(largeSpilled);
  EXPECT_GT(tiny.size(), 20000u);
  EXPECT_TRUE(tiny == large) << "the outputs differ";
}

TEST(StartUpDefaults, FilesNamedLikeOverflowFilesAreLeftAlone) {
  TempDir dir;
  const char* const names[] = {"VellProc.Add", "VellVars.Add", "VellInc.Add",
                               "vellvars.add", "VELLPROC.ADD", "vellInc.ADD"};
  for (const char* name : names) WriteFileBytes(name, name);
  auto rs = NewRunState();
  StartUpDefaults(*rs);
  for (const char* name : names) EXPECT_EQ(ReadFileBytes(name), name);
}

TEST(StartUpDefaults, EveryOptionStartsAtItsDefault) {
  auto rs = NewRunState();
  rs->options.lineWidth = 40;
  rs->options.printerSet = true;  // kept as loaded
  rs->names.programExtension = ".SRC";
  StartUpDefaults(*rs);
  const RunOptions& o = rs->options;
  EXPECT_TRUE(o.listingOn && o.capitalizeKeywords && o.formattingOn && o.crossReferenceOn);
  EXPECT_TRUE(o.indexAlpha && o.indexNumeric && o.indexBoth && o.compressedPrint && o.expandFiles);
  EXPECT_FALSE(o.underlineKeywords || o.highlightKeywords || o.suppressPaging);
  EXPECT_EQ(o.lineWidth, 130);
  EXPECT_EQ(o.pageLength, 60);
  EXPECT_EQ(o.formatChar, '|');
  EXPECT_TRUE(o.printerSet);
  EXPECT_EQ(rs->names.programExtension.str(), ".SRC");
  EXPECT_EQ(rs->page.xrefPage, 1);
  EXPECT_EQ(rs->xref.longestName, 5);
  EXPECT_EQ(rs->xref.refsPerRow, 15);
  EXPECT_EQ(rs->names.varOverflowName.str(), "VellVars.Add");
  EXPECT_EQ(rs->printer.printerName.str(), "Epson");
}
