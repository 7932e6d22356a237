// Tests of the screen helpers, the abort key, the banner and the processing screen.
#include "screen/screen_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

TEST(CheckAbortKey, LoneEscWritesFormFeedClosesAndEndsTheRun) {
  TempDir dir;
  auto rs = NewRunState();
  OpenListing(*rs);
  TextWrite(rs->files.listingFile, "abc");
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  try {
    CheckAbortKey(*rs);
    FAIL() << "a lone ESC must end the run";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_TRUE(rs->flags.abortRequested);
  EXPECT_FALSE(WriterIsOpen(rs->files.listingFile));
  std::string bytes = ReadFileBytes("OUT.FMT");
  EXPECT_EQ(bytes, "abc\f");
}

TEST(CheckAbortKey, LoneEscBeforeTheOutputExistsTouchesNoFile) {
  TempDir dir;
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  EXPECT_THROW(CheckAbortKey(*rs), RunEnd);
  EXPECT_TRUE(rs->flags.abortRequested);
}

TEST(CheckAbortKey, EscWithAKeyBehindItAndOtherKeysAreSwallowed) {
  TempDir dir;
  auto rs = NewRunState();
  OpenListing(*rs);
  KeyboardFromScript(rs->machine.keyboard, "\x1bxq");
  EXPECT_NO_THROW(CheckAbortKey(*rs));  // the ESC, with x behind it
  EXPECT_NO_THROW(CheckAbortKey(*rs));  // x
  EXPECT_FALSE(rs->flags.abortRequested);
  EXPECT_TRUE(WriterIsOpen(rs->files.listingFile));
  EXPECT_FALSE(PollAbortKey(*rs));  // q
  EXPECT_FALSE(KeyPressed(rs->machine));
  EXPECT_EQ(CloseListing(*rs), "");
}

TEST(PollAbortKey, NoKeyNoRead) {
  auto rs = NewRunState();
  EXPECT_FALSE(PollAbortKey(*rs));
  rs->flags.abortRequested = true;
  EXPECT_TRUE(PollAbortKey(*rs));
}

TEST(FileExists, TrueOnlyForFilesThatCanBeOpenedForWriting) {
  TempDir dir;
  auto rs = NewRunState();
  WriteFileBytes("HERE.PRG", "x");
  WriteFileBytes("LOCKED.PRG", "x");
  ::chmod("LOCKED.PRG", 0444);
  EXPECT_TRUE(FileExists(*rs, "HERE.PRG"));
  EXPECT_FALSE(FileExists(*rs, ""));
  EXPECT_FALSE(FileExists(*rs, "GONE.PRG"));
  if (::geteuid() != 0) {
    EXPECT_FALSE(FileExists(*rs, "LOCKED.PRG"));
  }
  EXPECT_FALSE(FileExists(*rs, "."));
}

TEST(UpcaseChecked, OnlyLettersAToZChange) {
  auto rs = NewRunState();
  EXPECT_EQ(UpcaseChecked(*rs, "abc.prg").str(), "ABC.PRG");
  EXPECT_EQ(UpcaseChecked(*rs, "z\x82\xe9{").str(), "Z\x82\xe9{");
}

TEST(UpcaseChecked, PollsTheAbortKeyWhileProcessing) {
  auto rs = NewRunState();
  KeyboardFromScript(rs->machine.keyboard, "k");
  UpcaseChecked(*rs, "a");
  EXPECT_TRUE(KeyPressed(rs->machine));  // at the prompts a key typed ahead is kept
  rs->flags.processing = true;
  UpcaseChecked(*rs, "a");
  EXPECT_FALSE(KeyPressed(rs->machine));  // the waiting key was read
  KeyboardFromScript(rs->machine.keyboard, "\x1b");
  EXPECT_THROW(UpcaseChecked(*rs, "a"), RunEnd);
}

TEST(Beep, SoundsThreeTones) {
  auto rs = NewRunState();
  Beep(*rs);
  EXPECT_EQ(rs->machine.console.bells, 3);
}

TEST(ShowBanner, TitleOnRowTwoCursorOnRowFive) {
  auto rs = NewRunState();
  ConsoleWrite(rs->machine.console, "old text");
  ShowBanner(*rs);
  EXPECT_EQ(RowPart(*rs, 1, 1, 8), "        ");
  EXPECT_EQ(RowPart(*rs, 2, 13, 53), "dBASE III Debugger/Xref/Listing Formatter - Quillon a");
  EXPECT_NE(ConsoleRowText(rs->machine.console, 3), std::string(80, ' '));
  EXPECT_NE(ConsoleRowText(rs->machine.console, 4), std::string(80, ' '));
  EXPECT_EQ(ConsoleWhereX(rs->machine.console), 1);
  EXPECT_EQ(ConsoleWhereY(rs->machine.console), 5);
}

TEST(ShowProcessingScreen, Layout) {
  auto rs = NewRunState();
  rs->names.inputName = "Abc.Prg";
  rs->names.outputName = "A.FMT";
  ShowProcessingScreen(*rs);
  Console& c = rs->machine.console;
  const uint8_t greyOnBlue = 0x17, blackOnGrey = 0x70;

  EXPECT_EQ(ConsoleRowText(c, 2),
            "              dBASE III Cross Referencer and Listing Formatter                  ");
  for (int column = 1; column <= 80; ++column) EXPECT_EQ(ConsoleAttrAt(c, column, 2), blackOnGrey);
  for (int row : {1, 3, 10, 18, 19, 20, 21, 22, 24})
    EXPECT_EQ(ConsoleAttrAt(c, 1, row), greyOnBlue);

  EXPECT_NE(ConsoleRowText(c, 1), std::string(80, ' '));
  for (int row = 3; row <= 18; ++row) {
    std::string text = ConsoleRowText(c, row);
    EXPECT_EQ(text.substr(0, 5), "    *") << row;
    EXPECT_EQ(text.substr(74), "*     ") << row;
  }
  EXPECT_EQ(RowPart(*rs, 18, 5, 71).find_first_not_of('*'), 57u);
  EXPECT_EQ(RowPart(*rs, 18, 62, 14), " Version 1.0 *");
  EXPECT_EQ(ConsoleRowText(c, 19), std::string(80, ' '));
  EXPECT_NE(ConsoleRowText(c, 20), std::string(80, ' '));
  EXPECT_EQ(ConsoleRowText(c, 21), std::string(80, ' '));
  EXPECT_NE(ConsoleRowText(c, 22), std::string(80, ' '));

  EXPECT_EQ(RowPart(*rs, 23, 1, 24), "Input File Name: Abc.Prg");
  EXPECT_EQ(RowPart(*rs, 23, 51, 30), "Output File Name:        A.FMT");
  EXPECT_EQ(ConsoleAttrAt(c, 1, 23), blackOnGrey);
  EXPECT_EQ(ConsoleAttrAt(c, 30, 23), greyOnBlue);
  EXPECT_EQ(ConsoleRowText(c, 24), std::string(80, ' '));
  EXPECT_EQ(RowPart(*rs, 25, 27, 27), "Press Escape to end program");
  EXPECT_EQ(ConsoleAttrAt(c, 27, 25), blackOnGrey);
  EXPECT_EQ(ConsoleAttrAt(c, 26, 25), greyOnBlue);
  EXPECT_EQ(ConsoleWhereX(c), 40);
  EXPECT_EQ(ConsoleWhereY(c), 24);
  EXPECT_EQ(c.textAttr, blackOnGrey);
}

}  // namespace
